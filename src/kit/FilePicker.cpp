/*
 * Asks for files either through a window-modal QFileDialog or from a queue of prepared answers.
 * Both pickers return at once and deliver the paths later through the callback, with an empty list
 * for no choice.
 */
#include "kit/FilePicker.h"

#include <QFileDialog>
#include <QImageReader>
#include <QTimer>

namespace glint::kit {
namespace {
QFileDialog* makeDialog(QWidget* parent, const FilePickerOptions& options) {
    // Window modality blocks the dialog's parent window, hence the parent's top-level window
    // rather than the widget itself.
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, options.title,
                                   options.directory);
    // The callers keep no pointer after open(), so the dialog has to delete itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!options.nameFilters.isEmpty()) dialog->setNameFilters(options.nameFilters);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}
}  // namespace

std::shared_ptr<FilePicker> FilePicker::makeDefault() { return std::make_shared<DialogFilePicker>(); }

void DialogFilePicker::pickFilesToOpen(QWidget* parent, const FilePickerOptions& options, Done done) {
    QFileDialog* dialog = makeDialog(parent, options);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(options.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Shared by both lambdas below, which outlive this call. The finished signal comes on
    // acceptance as well as on cancel, and the flag lets it report an empty list only if no
    // selection has been reported.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [done, answered](const QStringList& files) {
        *answered = true;
        done(files);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
        if (!*answered) {
            *answered = true;
            done({});
        }
    });
    dialog->open();
}

void DialogFilePicker::pickFileToSave(QWidget* parent, const FilePickerOptions& options, Done done) {
    QFileDialog* dialog = makeDialog(parent, options);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!options.suggestedName.isEmpty()) dialog->selectFile(options.suggestedName);
    // Added only when the typed name has no suffix: "photo" becomes "photo.png", while "photo.jpg"
    // stays.
    dialog->setDefaultSuffix(QStringLiteral("png"));
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [done, answered](const QStringList& files) {
        *answered = true;
        // At most one path is passed on; mid() on an empty list gives an empty list.
        done(files.mid(0, 1));
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
        if (!*answered) {
            *answered = true;
            done({});
        }
    });
    dialog->open();
}

// Records the request, then takes the front answer: with two queued, the first two requests get
// them in order and a third gets an empty list. The paths are fixed now, so later changes to the
// queue do not affect this reply.
void ScriptedFilePicker::answer(const FilePickerOptions& options, Done done) {
    requests.append(options);
    const QStringList paths = answers.isEmpty() ? QStringList() : answers.takeFirst();
    // Like a dialog, the answer comes later, from the event loop.
    QTimer::singleShot(0, [done, paths] { done(paths); });
}

void ScriptedFilePicker::pickFilesToOpen(QWidget*, const FilePickerOptions& options, Done done) {
    answer(options, std::move(done));
}

void ScriptedFilePicker::pickFileToSave(QWidget*, const FilePickerOptions& options, Done done) {
    answer(options, std::move(done));
}

QString imageNameFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    patterns.removeDuplicates();
    // QFileDialog reads the patterns from inside the parentheses, separated by spaces.
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

}  // namespace glint::kit
