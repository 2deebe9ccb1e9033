#pragma once
// One tool of the editor's tool strip. A tool owns its panel, its strips,
// its preview and its commit: it opens over the committed picture, previews
// its edit, commits it into the photo document on Done and drops it on
// Cancel. It names its own tool-strip cell (title and bundle icon). The
// editor keeps the tools in tool-strip order (EditorTools.cpp) and hands
// them the taps, the keys and the layout changes. A tool reaches the editor
// through its host; a tool with a sliding panel registers it there
// (registerPanel) and opens it with a layout of its own (showToolPanel).
#include "kit/Strip.h"

#include <QList>
#include <QObject>
#include <functional>
#include <QString>
#include <vector>

namespace glint::kit {
class AssetCatalog;
class RenderQueue;
}

namespace glint::editor {

class ToolHost;

// A tool's cell on the tool strip: its title and the bundle image of its icon.
struct ToolStripItem {
    QString title;
    QString icon;
};

class EditorTool : public QObject {
    Q_OBJECT
public:
    explicit EditorTool(ToolHost* host);

    virtual ToolStripItem stripItem() const = 0;

    // Builds the tool's panel and views on the editor screen (once).
    virtual void build() {}
    // Opens the tool over the committed picture; false when it cannot
    // (nothing to work on), and then nothing changed.
    virtual bool open() = 0;
    // Commits the edit into the document and closes the tool.
    virtual void done() = 0;
    // Drops the edit and closes the tool.
    virtual void cancel() = 0;
    virtual bool isOpen() const = 0;
    // The tool's strips; taps on them come to selectItem.
    virtual QList<kit::Strip*> strips() const { return {}; }
    virtual void selectItem(kit::Strip* strip, kit::StripIndex index) {
        Q_UNUSED(strip);
        Q_UNUSED(index);
    }
    // The editor's size changed.
    virtual void relayout() {}
    // A tool is about to open (this one or another): renders, searches and
    // other work under way for the picture on screen are stale and must
    // never land. Called on every tool before any tool opens.
    virtual void dropPendingWork() {}
    // The committed picture changed (a commit, an undo or redo, the screen
    // appearing): previews made from the one before start again from it.
    virtual void restartPreviews() {}
    // The editor's undo and redo keys go to the tools first: a tool with a
    // history of its own while it works takes them and returns true; false
    // leaves them to the photo's history.
    virtual bool undo() { return false; }
    virtual bool redo() { return false; }
    // The photo's history is about to step back or forward: a tool whose
    // preview lies over the picture puts it away, keeping nothing of it
    // (the editor then moves the panels).
    virtual void closeForHistoryStep() {}

    ToolHost* host() const { return host_; }
    // The bundle's images, from the context of the host.
    const kit::AssetCatalog& assets() const;

    // A Done that waits for a preview still on its way finishes later, in
    // finishWhenIdle; this drops such a finish (the tool was cancelled, the
    // history stepped, a tool is about to open).
    void abandonFinish() { ++finishTicket_; }

protected:
    // Runs `finish` once `queue` is idle (at once when it is idle now),
    // unless abandonFinish() came first or the tool is no longer open.
    void finishWhenIdle(kit::RenderQueue* queue, std::function<void()> finish);

    ToolHost* host_;

private:
    quint64 finishTicket_ = 0;
};

// The editor's tools in tool-strip order (one registration line each).
std::vector<EditorTool*> makeEditorTools(ToolHost* host);

}  // namespace glint::editor
