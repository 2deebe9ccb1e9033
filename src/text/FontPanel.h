#pragma once
// The font panel's content: a row of 68 cells of 110 x 80, each showing its
// sample word in its own font at 30 points over a faint mirrored reflection,
// with a cross (put the font back) and a done button above the row. The
// chosen cell's word is teal; a cell that loses the choice turns dark grey.
#include "kit/Strip.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class QToolButton;

namespace glint::text {

// The font a font cell's word is drawn in: the named font at `pointSize`
// points (points as the screen's logical pixels).
QFont fontCellFont(const QString& name, double pointSize);
// A font cell's picture at `scale` pixels per point.
QImage renderFontCell(int index, const QColor& wordColor, double scale);

class FontList : public kit::Strip, private kit::StripSource {
    Q_OBJECT
public:
    explicit FontList(QWidget* parent = nullptr);

    static QColor selectedColor() { return QColor(77, 196, 200); }
    static QColor deselectedColor() { return QColor(20, 20, 20); }
    // The word colour of a cell in the current state.
    QColor wordColor(int index) const;

signals:
    void fontTapped(int index);

private:
    int numberOfItems(int section) const override;
    QSizeF itemSize(kit::StripIndex index) const override;
    QMarginsF sectionInsets(int) const override { return QMarginsF(10, 0, 10, 0); }
    kit::StripCell cell(kit::StripIndex index) const override;

    mutable QHash<quint64, QImage> images_;  // by index and colour
};

class FontPanel : public QWidget {
    Q_OBJECT
public:
    explicit FontPanel(QWidget* parent = nullptr);

    FontList* list() const { return list_; }
    QToolButton* doneButton() const { return done_; }
    QToolButton* crossButton() const { return cross_; }
    QSize sizeHint() const override { return QSize(390, 250); }

signals:
    void doneClicked();
    void crossClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FontList* list_;
    QToolButton* done_;
    QToolButton* cross_;
};

}  // namespace glint::text
