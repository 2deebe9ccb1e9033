#pragma once
// File dialogs behind a small interface, so screens ask "which files?" and
// tests answer without a dialog. The picker is a service of the app
// context: a test provides a scripted one on its own context. Answers arrive asynchronously through the
// callback on the main thread; an empty list means the user cancelled.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace glint::kit {

struct FilePickerOptions {
    QString title;
    QString directory;       // where the dialog opens
    QStringList nameFilters;  // "Images (*.png *.jpg)", ...
    bool multiple = false;
    // Save dialogs: the suggested file name (directory + name).
    QString suggestedName;
};

class FilePicker {
public:
    using Done = std::function<void(const QStringList& paths)>;
    virtual ~FilePicker() = default;
    virtual void pickFilesToOpen(QWidget* parent, const FilePickerOptions& options, Done done) = 0;
    // One path to save to (the dialog asks before replacing), or none.
    virtual void pickFileToSave(QWidget* parent, const FilePickerOptions& options, Done done) = 0;

    // The dialog picker.
    static std::shared_ptr<FilePicker> makeDefault();
};

// Window-modal QFileDialog.
class DialogFilePicker : public FilePicker {
public:
    void pickFilesToOpen(QWidget* parent, const FilePickerOptions& options, Done done) override;
    void pickFileToSave(QWidget* parent, const FilePickerOptions& options, Done done) override;
};

// Answers every request with the paths queued for it, in order (tests).
class ScriptedFilePicker : public FilePicker {
public:
    QList<QStringList> answers;  // taken from the front; none left = cancel
    QList<FilePickerOptions> requests;
    void pickFilesToOpen(QWidget*, const FilePickerOptions& options, Done done) override;
    void pickFileToSave(QWidget*, const FilePickerOptions& options, Done done) override;
private:
    void answer(const FilePickerOptions& options, Done done);
};

// The name filters of every image format QImageReader reads:
// "Images (*.png *.jpg ...)".
QString imageNameFilter();

}  // namespace glint::kit
