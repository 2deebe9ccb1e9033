/*
 * Builds an on-screen editor for the tests and gives them ways to wait on it and to read a
 * picture's main colour. The host hands the editor its picture before making it the navigator's
 * root, then shows the window and settles, so a test starts once the first deferred work has had
 * its turns.
 */
#include "editor/support/EditorFixture.h"
#include "editor/FaceTool.h"
#include "kit/RenderQueue.h"
#include "kit/ViewController.h"

#include <QCoreApplication>
#include <QHash>
#include <QTest>

namespace glint::test {

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QRgb dominantColor(const QImage& image) {
    QHash<QRgb, int> counts;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // Samples every fourth pixel in both directions, so detail that falls between the samples is
    // not counted.
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            const QRgb c = img.pixel(x, y);
            if (qAlpha(c) > 0) ++counts[c];
        }
    QRgb best = 0;
    // Starts below zero so the first count wins; with no visible samples the result stays 0.
    int bestCount = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    return best;
}

EditorHost::EditorHost(const QImage& received, kit::AppContext* shared, QSize size)
    : context(shared ? *shared : ownContext) {
    window = std::make_unique<kit::MainWindow>();
    window->resize(size);
    editor = new editor::EditViewController(context);
    editor->resize(size);
    editor->setReceivedImage(received);
    window->navigator()->setRoot(editor, false);
    window->show();
    settle();
}

EditorHost::~EditorHost() = default;

void waitForPreviews(editor::EditViewController* editor) {
    QTRY_VERIFY_WITH_TIMEOUT(editor->renderQueue()->isIdle(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(editor->tool<editor::FaceTool>()->search()->isIdle(), 30000);
}

}  // namespace glint::test
