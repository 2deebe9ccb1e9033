#pragma once
// An editor on screen in a phone-sized window, with the category tables
// filled as the launch fills them.
#include "editor/EditViewController.h"
#include "kit/AppContext.h"
#include "kit/MainWindow.h"

#include <QImage>
#include <memory>

namespace glint::test {

// Fills the lookup categories and their display rows (once per process).
void fillCategoryTables();

// Lets deferred work (container fit, busy indicator) run.
void settle();

// The colour most common in the image (ignoring transparent pixels).
QRgb dominantColor(const QImage& image);

// Waits until the editor's newest preview render and face search have landed.
void waitForPreviews(editor::EditViewController* editor);

// An editor of its own context, or of `shared` (which then outlives it).
struct EditorHost {
    explicit EditorHost(const QImage& received, kit::AppContext* shared = nullptr);
    ~EditorHost();
    kit::AppContext ownContext;
    kit::AppContext& context;
    std::unique_ptr<kit::MainWindow> window;
    editor::EditViewController* editor = nullptr;
};

}  // namespace glint::test
