#pragma once
// The camera's filter panel: the category strip (one title per lookup
// category) over the filter strip (every lookup of every category, drawn on
// the category's sample photo). A cell, a category or a swipe over the
// preview picks the lookup the live preview applies: the choice goes to the
// context's live grade (the chosen lookup and its switch), which the frame
// pipeline reads, and its name shows in the filter title. The two strips follow each other when the user
// scrolls one of them.
#include "camera/LiveGrade.h"
#include "imaging/Categories.h"
#include "kit/Strip.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace glint::camera {

class CameraThumbnails;

class CameraFilterStrips : public QWidget {
    Q_OBJECT
public:
    explicit CameraFilterStrips(kit::AppContext& ctx, QWidget* parent = nullptr);
    ~CameraFilterStrips() override;

    kit::Strip* categoryStrip() const { return categoryStrip_; }
    kit::Strip* filterStrip() const { return filterStrip_; }

    // The live grade is on (the frame pipeline grades with the chosen lookup).
    bool isLutFilter() const { return grade_.isOn(); }

    // A tap on a filter cell: "None" (first cell) turns the lookup off and
    // keeps the name; any other cell picks it.
    void chooseFilter(kit::StripIndex index);
    // A tap on a category: its first lookup, the filter strip moved there.
    void chooseCategory(int section);
    // Left: the next lookup in strip order (after the last, "none" again).
    // Right: the lookup off, "Original" shown until the next choice.
    void swipeLeft();
    void swipeRight();

    // The cell the last left swipe showed ({-1, -1} before the first) and
    // whether its done marker is on.
    kit::StripIndex swipedIndex() const { return swiped_; }
    bool doneMarkerShown() const { return doneShown_; }

    // The text the filter title shows for the last choice.
    QString titleText() const { return title_; }

    // Strip heights inside the panel.
    static constexpr int kCategoryHeight = 32;
    static constexpr int kFilterHeight = 86;

signals:
    // `fades`: the title fades out after a second; otherwise it stays.
    void titleChanged(const QString& text, bool fades);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CategorySource;
    class FilterSource;
    void showTitle(const QString& text, bool fades);
    void followScroll();
    void loadSwipeCategory(int section);

    CategorySource* categorySource_;
    FilterSource* filterSource_;
    kit::Strip* categoryStrip_;
    kit::Strip* filterStrip_;
    LiveGrade grade_;
    const imaging::FilterTables& tables_;
    CameraThumbnails& thumbnails_;
    QString title_;

    // Swipe state: the category swipes walk through, its items, the item
    // the next left swipe shows, the last item shown.
    int swipeSection_ = 0;
    QStringList swipeItems_;
    int swipeIndex_ = 0;
    kit::StripIndex swiped_{-1, -1};
    bool doneShown_ = false;

    // Which strip the user scrolled last; the other follows when it settles.
    QPointer<kit::Strip> userScrolled_;
    QTimer settle_;
};

}  // namespace glint::camera
