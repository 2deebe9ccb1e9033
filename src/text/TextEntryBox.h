#pragma once
// The text screen's entry box: plain text, white, centred, in the
// "Helvetica Neue" stand-in at 40 points, on a clear background with a soft
// grey glow, the text starting 120 points below the box's top.
#include <QTextEdit>

namespace glint::text {

class TextEntryBox : public QTextEdit {
public:
    explicit TextEntryBox(QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    // Shown centred while the box is empty.

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString hint_;
};

}  // namespace glint::text
