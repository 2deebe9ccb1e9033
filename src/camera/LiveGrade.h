#pragma once
// The live camera's grade: the lookup chosen in the context (shared with the
// editor's lookup tool) and the camera's own on/off switch, kept in the
// context beside it. The filter strips write both, the frame pipeline reads
// both for every frame: one road from a choice to the graded frame. The
// grade carries the asset catalogue its lookup images come from.
#include "kit/AppContext.h"
#include "kit/AssetCatalog.h"

#include <atomic>

namespace glint::camera {

// The switch, a context service. Any thread.
struct LiveGradeSwitch {
    std::atomic<bool> on{false};
};

// A view of the two, taken on the UI thread (where the context's services
// are made) and read from any thread.
class LiveGrade {
public:
    explicit LiveGrade(kit::AppContext& ctx)
        : lookup_(&ctx.lookup()), switch_(&ctx.service<LiveGradeSwitch>()),
          assets_(ctx.service<kit::AssetCatalog>()) {}
    QString name() const { return lookup_->name(); }
    const kit::AssetCatalog& assets() const { return assets_; }
    bool isOn() const { return switch_->on.load(); }
    // UI thread.
    void choose(const QString& name) {
        lookup_->setName(name);
        switch_->on.store(true);
    }
    void turnOff() { switch_->on.store(false); }

private:
    kit::ChosenLookup* lookup_;
    LiveGradeSwitch* switch_;
    kit::AssetCatalog assets_;
};

}  // namespace glint::camera
