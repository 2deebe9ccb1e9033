// The text tools against a stand-in screen: the tool table with and without
// a text, the tool strip's cells, the font panel, the sliders, Cap, Align
// and the colour strip.
#include "imaging/TextTables.h"
#include "kit/AssetCatalog.h"
#include "text/ColorStrip.h"
#include "text/FontPanel.h"
#include "text/TextSelection.h"
#include "text/TextToolStrip.h"
#include "text/TextTools.h"
#include "text/ToolSlider.h"

#include <QToolButton>
#include <QtTest>
#include <map>

using namespace glint::text;

namespace {

// A label keeping what the tools set. Like the screen's labels, a new plain
// text carries no letter or line spacing.
struct FakeLabel : TextToolLabel {
    // The starting values are those of a text the tools have not touched yet, so a test can
    // compare any property with its default to show that a tool left it alone.
    QString text_ = "Hello";
    QString font = "Rubik-Bold";
    double size = 35;
    QColor colour = Qt::white;
    Qt::Alignment align = Qt::AlignHCenter;
    double kern = 0, lineSpacing = 0, opacity = 1;
    // Only setShadow changes this, and it only sets it to true. It records that a shadow was asked
    // for, even one with no offset.
    bool shadow = false;
    QColor shadowColour;
    double shadowRadius = 0;
    QPointF shadowOffset;

    QString text() const override { return text_; }
    // Setting the text drops both spacings. The tests on spacing and Cap rely on this to see
    // whether a tool started again from the plain text.
    void setText(const QString& t) override {
        text_ = t;
        kern = 0;
        lineSpacing = 0;
    }
    QString fontName() const override { return font; }
    double pointSize() const override { return size; }
    void setFont(const QString& n, double s) override {
        font = n;
        size = s;
    }
    void setTextColor(const QColor& c) override { colour = c; }
    Qt::Alignment alignment() const override { return align; }
    void setAlignment(Qt::Alignment a) override { align = a; }
    void setKern(double k) override { kern = k; }
    void setLineSpacing(double s) override { lineSpacing = s; }
    void setShadow(const QColor& c, double r, QPointF o) override {
        shadow = true;
        shadowColour = c;
        shadowRadius = r;
        shadowOffset = o;
    }
    void setOpacity(double o) override { opacity = o; }
};

// Turns an arrangement into a word for the host's log, so that a failed comparison prints
// something readable.
const char* arrangementName(PanelArrangement a) {
    switch (a) {
    case PanelArrangement::AllHidden: return "all hidden";
    case PanelArrangement::FontPanel: return "font panel";
    case PanelArrangement::FontPanelClosed: return "font panel closed";
    case PanelArrangement::DiscardPanel: return "discard panel";
    case PanelArrangement::ColorSlider: return "colour slider";
    case PanelArrangement::StripColor: return "strip colour";
    case PanelArrangement::TextCommitted: return "text committed";
    }
    return "?";
}

// Stands in for the screen. It answers the questions of the tools from plain data and writes each
// request into one log, so a test can check which requests were made and in what order.
struct FakeHost : TextToolHost {
    // A map, because tests hold references to labels while adding more: inserting into a std::map
    // leaves existing references valid, which a growing vector would not.
    std::map<int, FakeLabel> labels;
    // Holds an entry only for a sticker whose scale was set, so a missing key shows that no tool
    // touched it.
    std::map<int, double> scales;
    int target = 0;
    QStringList log;  // arrangements and requests, in order

    bool hasTexts() const override { return !labels.empty(); }
    int targetTag() const override { return target; }
    // Looks the tag up without creating it. Indexing the map would add an empty label for an
    // unknown tag, and the tests with a stale target would no longer meet a null.
    TextToolLabel* label(int tag) override {
        auto it = labels.find(tag);
        return it == labels.end() ? nullptr : &it->second;
    }
    void setStickerScale(int tag, double s) override {
        if (labels.count(tag)) scales[tag] = s;
    }
    void arrangePanels(PanelArrangement a) override { log << arrangementName(a); }
    void showTextBoxForNewText() override { log << "text box"; }
    void chooseColorSliderLabel(int tag) override { log << QString("colour slider label %1").arg(tag); }

    // Makes the new text the target, as adding one on the screen does. Tests that want a bystander
    // write to labels directly, which leaves the target alone.
    FakeLabel& add(int tag) {
        target = tag;
        return labels[tag];
    }
};

// The strip index of the tool with this title.
int toolIndex(const QString& title) {
    // Tests name a tool by its title and get its place in the list, so they do not depend on
    // numbers where the number is not the point.
    const TextToolList tools = makeTextToolList();
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i]->look().title == title) return int(i);
    // Ends the whole run: an unknown title is a mistake in the test, and no index could sensibly
    // be returned.
    qFatal("no text tool titled %s", qPrintable(title));
}

// Members are built in this order and destroyed in reverse. The tools take references to the host,
// the selection and the assets and a pointer to the screen, so they must come last.
struct Rig {
    FakeHost host;
    TextSelection selection;
    glint::kit::AssetCatalog assets{glint::kit::AssetCatalog::defaultBundleDir()};
    QWidget screen;
    TextTools tools{host, selection, assets, &screen};
    // There is no layout here, so each control gets its geometry by hand. The widths matter: 390
    // for the colour strip enters the scroll offsets, and 300 for the sliders gives the two ends
    // that are pressed.
    Rig() {
        screen.resize(390, 844);
        tools.colorStrip()->setGeometry(0, 700, 390, 80);
        tools.fontPanel()->setGeometry(0, 600, 390, 150);
        tools.toolStrip()->setGeometry(0, 744, 390, 100);
        for (ToolSlider* s : tools.sliders()) s->setGeometry(45, 650, 300, 44);
        // A child counts as visible only while its parent is shown, so without this every check
        // with isVisible would be false.
        screen.show();
    }
    // The slider of the tool with this title.
    ToolSlider* slider(const QString& tool) const { return tools.slider(toolIndex(tool)); }
    void showAllSliders() {
        for (ToolSlider* s : tools.sliders()) s->show();
    }
    // Presses the slider at its left or right end.
    void pressSliderEnd(const QString& tool, bool right) {
        // The last pixel inside the widget is its width less 1; a press at the width itself would
        // fall outside.
        ToolSlider* w = slider(tool);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(right ? w->width() - 1 : 0, w->height() / 2));
    }
    // The title of the tool whose slider alone shows: "" for none, "several".
    QString visibleSlider() const {
        // Going through all tools also catches a slider left open by mistake, which then gives
        // "several". Tools without a slider return null and are passed over.
        QString found;
        for (size_t i = 0; i < tools.tools().size(); ++i)
            if (ToolSlider* s = tools.slider(int(i)); s && s->isVisible())
                found = found.isEmpty() ? tools.tools()[i]->look().title : QStringLiteral("several");
        return found;
    }
};

}  // namespace

class TextToolsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots and skips them all if it fails, so a table of the
    // wrong length is reported once and not as many odd layout failures.
    void initTestCase() {
        // The colour strip is built from the palette table.
        QCOMPARE(glint::imaging::textColorPalette().size(), 135);
    }

    // The ranges and starting values are read before any tool is chosen. Everything has to start
    // hidden, with only the tool strip left to open it.
    void sliderSetUp_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("start");
        QTest::newRow("opacity") << QString("Opacity") << 0.2 << 1.0 << 1.0;
        QTest::newRow("shadow") << QString("Shadow") << -5.0 << 5.0 << 0.0;
        QTest::newRow("letter spacing") << QString("Spacing") << 0.0 << 10.0 << 0.0;
        QTest::newRow("line spacing") << QString("Line up") << 0.0 << 10.0 << 0.0;
        QTest::newRow("size") << QString("Size") << 0.4 << 2.5 << 1.0;
    }
    void sliderSetUp() {
        QFETCH(QString, tool);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, start);
        Rig rig;
        ToolSlider* s = rig.slider(tool);
        QCOMPARE(s->minimum(), minimum);
        QCOMPARE(s->maximum(), maximum);
        QCOMPARE(s->value(), start);
        QVERIFY(s->isHidden());
        QVERIFY(rig.tools.colorStrip()->isHidden());
    }

    // What each tool shows, hides and asks of the screen, without and with
    // a text. Every slider and the colour strip are showing before the tap.
    void toolTable_data() {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("texts");
        QTest::addColumn<QString>("slider");  // the tool whose slider alone is left showing
        QTest::addColumn<bool>("strip");
        QTest::addColumn<QStringList>("log");

        const QStringList none;
        const QStringList hidden{"all hidden"};
        // Runs the same ten tools twice, and the suffix keeps the row names apart. The lambda
        // returns the row so that the values can be streamed into it.
        for (bool texts : {false, true}) {
            const char* tail = texts ? ", with a text" : ", no text";
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow((QByteArray(name) + tail).constData());
            };
            // Add is the one tool that does its work without a text, since it makes one. The
            // others send no request in that case, though they still hide the controls of other
            // tools.
            row("add") << 0 << texts << QString() << false << QStringList{"text box"};
            row("font") << 1 << texts << QString() << false << (texts ? QStringList{"font panel"} : none);
            // The colour strip needs a text to colour, so it stays open only in the second round.
            row("color") << 2 << texts << QString() << texts << (texts ? hidden : none);
            // Without a text the tool's own slider is left as it was (showing).
            row("size") << 3 << texts << QString("Size") << false << (texts ? hidden : none);
            row("shadow") << 4 << texts << QString("Shadow") << false << (texts ? hidden : none);
            row("spacing") << 5 << texts << QString("Spacing") << false << (texts ? hidden : none);
            row("line up") << 6 << texts << QString("Line up") << false << (texts ? hidden : none);
            // Cap and Align act at once and have no control of their own, so no slider is left
            // showing in either round.
            row("cap") << 7 << texts << QString() << false << (texts ? hidden : none);
            row("align") << 8 << texts << QString() << false << (texts ? hidden : none);
            row("opacity") << 9 << texts << QString("Opacity") << false << (texts ? hidden : none);
        }
    }
    void toolTable() {
        QFETCH(int, tool);
        QFETCH(bool, texts);
        QFETCH(QString, slider);
        QFETCH(bool, strip);
        QFETCH(QStringList, log);
        Rig rig;
        if (texts) rig.host.add(1).text_ = "Mixed Case";
        // Everything is opened beforehand, so that a control which is hidden after the tap was
        // really hidden by the tool.
        rig.showAllSliders();
        rig.tools.colorStrip()->show();

        // Goes through the strip as a user's tap would, which also tests the connection from the
        // strip to the tools. The index is section 0 and the tool's place in it.
        rig.tools.toolStrip()->tapItem({0, tool});

        QCOMPARE(rig.visibleSlider(), slider);
        QCOMPARE(rig.tools.colorStrip()->isVisible(), strip);
        QCOMPARE(rig.host.log, log);
        // The highlight is kept by the tools and by the strip, and the two must agree, with or
        // without a text.
        QCOMPARE(rig.tools.highlightedTool(), tool);
        QCOMPARE(rig.tools.toolStrip()->highlighted(), tool);
        if (texts) {
            const FakeLabel& l = rig.host.labels.at(1);
            // Tools 7 and 8 are the only ones that may change a label merely by being tapped. The
            // mixed case text makes the effect of Cap visible.
            QCOMPARE(l.text_, tool == 7 ? QString("MIXED CASE") : QString("Mixed Case"));
            QCOMPARE(l.align, tool == 8 ? Qt::AlignLeft : Qt::AlignHCenter);
        }
    }

    // The closed or unknown target: the tools open their controls but
    // change no text.
    void toolsWithoutTarget() {
        Rig rig;
        FakeLabel& other = rig.host.add(1);
        // The host then has a text but answers null for the target's label. This differs from
        // having no texts, as the tools do not stop early and must cope with the null.
        rig.host.target = 7;  // no text carries it
        rig.tools.selectTool(7);
        rig.tools.selectTool(8);
        rig.tools.selectTool(4);
        // Covers a change arriving from an open slider, not only from a tap on a tool.
        rig.pressSliderEnd("Shadow", true);
        rig.tools.selectTool(1);
        rig.tools.selectFont(3);
        QCOMPARE(other.text_, QString("Hello"));
        QCOMPARE(other.align, Qt::AlignHCenter);
        QVERIFY(!other.shadow);
        QCOMPARE(other.font, QString("Rubik-Bold"));
    }

    // The strip's cells, in order: each tool's title and its icon, the
    // highlighted one's selected icon in teal.
    void toolCells_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("selectedIcon");
        QTest::newRow("0") << "Add" << "add" << "add1";
        QTest::newRow("1") << "Font" << "font" << "font1";
        QTest::newRow("2") << "Color" << "color" << "color1";
        QTest::newRow("3") << "Size" << "expand" << "expand1";
        QTest::newRow("4") << "Shadow" << "shadow" << "shadow1";
        QTest::newRow("5") << "Spacing" << "spacing" << "spacing1";
        QTest::newRow("6") << "Line up" << "line-height" << "line-height1";
        QTest::newRow("7") << "Cap" << "cap" << "cap1";
        QTest::newRow("8") << "Align" << "center-align" << "center-align";  // no selected image of its own
        QTest::newRow("9") << "Opacity" << "opacity" << "opacity1";
    }
    void toolCells() {
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(QString, selectedIcon);
        // The rows are named after their index, so the row's name also serves as the tool number.
        const int index = QString(QTest::currentDataTag()).toInt();
        Rig rig;
        TextToolStrip* strip = rig.tools.toolStrip();
        QCOMPARE(static_cast<glint::kit::Strip*>(strip)->numberOfItems(0), 10);
        QCOMPARE(strip->itemRect({0, index}).size(), QSizeF(70, 100));
        for (bool on : {false, true}) {
            // For the plain look the next tool is chosen, so that this one is certainly not
            // highlighted; the remainder makes tool 9 choose 0. The highlighted case runs last,
            // which the final check relies on.
            rig.tools.selectTool(on ? index : (index + 1) % 10);
            const auto cell = strip->toolCell(index);
            QCOMPARE(cell.title, title);
            QCOMPARE(cell.image, rig.assets.requiredImage(on ? selectedIcon : icon));
            QCOMPARE(cell.titleColor, on ? QColor(77, 196, 200) : QColor(Qt::black));
        }
        QCOMPARE(strip->highlighted(), index);
    }

    // A pick sets the font at 30 points, whatever size the text had; done
    // keeps it; the cross puts back the text's font from when the panel
    // opened, size included.
    void fontPickAndCross() {
        Rig rig;
        FakeLabel& l = rig.host.add(1);
        // A font and a size that no pick in this test would produce, so their return can only come
        // from the backup.
        l.font = "Sunshine";
        l.size = 41.5;
        const QStringList& names = glint::imaging::textFontNames();

        // Opening the panel is the moment when the text's font and size are remembered. The picks
        // that follow change the text but not the backup.
        rig.tools.selectTool(1);
        rig.tools.fontPanel()->list()->tapItem({0, 5});
        QCOMPARE(l.font, names[5]);
        QCOMPARE(l.size, 30.0);
        // A second pick before the cross: the cross must go back to the font from the opening, not
        // to the pick before.
        rig.tools.selectFont(9);
        QCOMPARE(l.font, names[9]);
        QCOMPARE(rig.tools.currentFontIndex(), 9);
        // Cleared so that the log shows only what the cross button asks for.
        rig.host.log.clear();
        rig.tools.fontPanel()->crossButton()->click();
        QCOMPARE(l.font, QString("Sunshine"));
        QCOMPARE(l.size, 41.5);
        // No font had been chosen from the list when the panel opened, so the index goes back to 0
        // and no cell is left selected.
        QCOMPARE(rig.tools.currentFontIndex(), 0);
        QVERIFY(rig.tools.fontPanel()->list()->selectedItems().isEmpty());
        QCOMPARE(rig.host.log, QStringList{"font panel closed"});

        // Reopened: a pick, then done keeps it.
        rig.tools.selectTool(1);
        rig.tools.selectFont(12);
        rig.host.log.clear();
        rig.tools.fontPanel()->doneButton()->click();
        QCOMPARE(l.font, names[12]);
        QCOMPARE(rig.host.log, QStringList{"font panel closed"});

        // Reopened again: the cross goes back to the font chosen last time.
        rig.tools.selectTool(1);
        // Done made the pick of font 12 final, so it is the backup when the panel opens again.
        QCOMPARE(rig.tools.fontBackupIndex(), 12);
        rig.tools.selectFont(20);
        rig.tools.fontCross();
        QCOMPARE(l.font, names[12]);
        QCOMPARE(rig.tools.currentFontIndex(), 12);
        const QList<glint::kit::StripIndex> twelve{{0, 12}};
        // Unlike the first cross, this one has an earlier choice to return to, so cell 12 is
        // selected again along with the font.
        QCOMPARE(rig.tools.fontPanel()->list()->selectedItems(), twelve);
    }

    // The cross restores the text the panel opened on, even when another
    // text became the target meanwhile.
    void fontCrossRestoresTheTextItOpenedOn() {
        Rig rig;
        FakeLabel& first = rig.host.add(1);
        first.font = "Undella";
        // The backup belongs to text 1 from here on, although the target changes below.
        rig.tools.selectTool(1);
        rig.tools.selectFont(4);
        // Becomes the target, so the next pick goes to this text. The reference to the first label
        // stays valid.
        FakeLabel& second = rig.host.add(2);
        rig.tools.selectFont(6);
        rig.tools.fontCross();
        QCOMPARE(first.font, QString("Undella"));
        // The pick had set the size to 30, so 35 shows that the size came back together with the
        // font.
        QCOMPARE(first.size, 35.0);
        // The cross must not touch the second text, which keeps the font picked for it.
        QCOMPARE(second.font, glint::imaging::textFontNames()[6]);
    }

    void fontCellColours() {
        Rig rig;
        rig.host.add(1);
        FontList* list = rig.tools.fontPanel()->list();
        QCOMPARE(static_cast<glint::kit::Strip*>(list)->numberOfItems(0), 68);
        QCOMPARE(list->itemRect({0, 67}).size(), QSizeF(110, 80));
        QCOMPARE(list->wordColor(3), QColor(20, 20, 20));
        // Picking a font colours its word in the list, and the next pick must give the old word
        // its plain colour back.
        rig.tools.selectFont(3);
        QCOMPARE(list->wordColor(3), QColor(77, 196, 200));
        rig.tools.selectFont(4);
        QCOMPARE(list->wordColor(3), QColor(20, 20, 20));
        QCOMPARE(list->wordColor(4), QColor(77, 196, 200));
    }

    // The cell draws the word (its colour shows) and, faintly, its mirror
    // image below it.
    void fontCellDrawsWordAndReflection() {
        // Pure red is used because it is easy to measure: red less green is 255 for the full
        // colour and 0 for any grey or white.
        const QImage img = renderFontCell(6, QColor(255, 0, 0), 1);
        QCOMPARE(img.size(), QSize(110, 80));
        // Finds the strongest red in a band of rows. Taking the largest value means that the exact
        // place and shape of the letters do not matter.
        auto redness = [&](int y0, int y1) {
            int best = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    best = std::max(best, c.red() - c.green());
                }
            return best;
        };
        QVERIFY(redness(0, 44) > 200);  // the word
        const int reflection = redness(50, 80);
        // The lower limit shows that a reflection is drawn, and the upper one that it is much
        // fainter than the word. Rows 44 to 49 are in neither band, so the border between the two
        // does not count.
        QVERIFY2(reflection > 5 && reflection < 60, QByteArray::number(reflection));
    }

    // Each slider's effect on the target, at either end of its track.
    void sliderEffects_data() {
        // Most ends chosen give a value unlike the label's default. The high end of Opacity is
        // left out because it is 1, which an untouched label has as well.
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("right");
        QTest::addColumn<double>("value");
        QTest::newRow("opacity, low end") << QString("Opacity") << false << 0.2;
        QTest::newRow("shadow, low end") << QString("Shadow") << false << -5.0;
        QTest::newRow("shadow, high end") << QString("Shadow") << true << 5.0;
        QTest::newRow("letter spacing") << QString("Spacing") << true << 10.0;
        QTest::newRow("line spacing") << QString("Line up") << true << 10.0;
        QTest::newRow("size, high end") << QString("Size") << true << 2.5;
        QTest::newRow("size, low end") << QString("Size") << false << 0.4;
    }
    void sliderEffects() {
        QFETCH(QString, tool);
        QFETCH(bool, right);
        QFETCH(double, value);
        Rig rig;
        FakeLabel& l = rig.host.add(1);
        // Written into the map directly, so that text 1 stays the target.
        FakeLabel& other = rig.host.labels[2];
        // Neither the default nor what line spacing sets, so a change of alignment by any slider
        // is noticed.
        l.align = Qt::AlignRight;
        // The tool is chosen first, as that is what brings its slider up.
        rig.tools.selectTool(toolIndex(tool));
        rig.pressSliderEnd(tool, right);
        QCOMPARE(rig.slider(tool)->value(), value);

        const QString& s = tool;
        // Every property is checked for every slider: the one that belongs to it must have the new
        // value and the others their defaults.
        QCOMPARE(l.opacity, s == "Opacity" ? value : 1.0);
        QCOMPARE(l.shadow, s == "Shadow");
        if (l.shadow) {
            QCOMPARE(l.shadowColour, QColor(Qt::black));
            QCOMPARE(l.shadowRadius, 2.0);
            // One slider value moves the shadow by the same amount across and down, so 5 casts it
            // to the lower right and -5 to the upper left.
            QCOMPARE(l.shadowOffset, QPointF(value, value));
        }
        QCOMPARE(l.kern, s == "Spacing" ? value : 0.0);
        QCOMPARE(l.lineSpacing, s == "Line up" ? value : 0.0);
        // Line spacing also centres the text; the other sliders must leave it aligned to the
        // right.
        QCOMPARE(l.align, s == "Line up" ? Qt::AlignHCenter : Qt::AlignRight);
        // The comparison counts as 1 or 0, so an entry is expected for the Size tool and for no
        // other.
        QCOMPARE(rig.host.scales.count(1), size_t(s == "Size"));
        if (s == "Size") QCOMPARE(rig.host.scales.at(1), value);
        // Only the target changes.
        QCOMPARE(other.opacity, 1.0);
        QVERIFY(!other.shadow);
        QCOMPARE(rig.host.scales.count(2), size_t(0));
    }

    // Zero is inside the slider's range and is not treated as "no shadow": the shadow is still
    // set, with its radius of 2 and no offset.
    void shadowAtZeroStillCastsOne() {
        Rig rig;
        FakeLabel& l = rig.host.add(1);
        rig.tools.selectTool(4);
        rig.pressSliderEnd("Shadow", true);
        // Home goes to the minimum of -5, from which fifty steps of 0.1 lead back to 0.
        QTest::keyClick(rig.slider("Shadow"), Qt::Key_Home);
        // Back to the middle (0) by keys: 100 steps of 0.1.
        for (int i = 0; i < 50; ++i) QTest::keyClick(rig.slider("Shadow"), Qt::Key_Right);
        // Repeated steps of 0.1 need not land on exactly 0 in binary floating point, hence the
        // tolerance.
        QVERIFY(std::fabs(l.shadowOffset.x()) < 1e-9);
        QVERIFY(l.shadow);
        QCOMPARE(l.shadowRadius, 2.0);
    }

    // Each spacing starts again from the plain text, so the other is lost;
    // line spacing also centres the text.
    void spacingsReplaceEachOther() {
        Rig rig;
        FakeLabel& l = rig.host.add(1);
        l.align = Qt::AlignLeft;
        rig.tools.selectTool(5);
        rig.pressSliderEnd("Spacing", true);
        QCOMPARE(l.kern, 10.0);
        rig.tools.selectTool(6);
        rig.pressSliderEnd("Line up", true);
        // Line spacing sets the text afresh before it is applied, and that loses the letter
        // spacing of 10.
        QCOMPARE(l.kern, 0.0);
        QCOMPARE(l.lineSpacing, 10.0);
        QCOMPARE(l.align, Qt::AlignHCenter);
        rig.tools.selectTool(5);
        // Works in the other direction too, and even a letter spacing of 0 starts from the plain
        // text, so the line spacing is gone.
        rig.pressSliderEnd("Spacing", false);
        QCOMPARE(l.lineSpacing, 0.0);
        QCOMPARE(l.text_, QString("Hello"));
    }

    // Opening the opacity tool puts its slider at 1 but leaves the text's
    // opacity; sliders keep their values between texts.
    void opacityToolResetsOnlyTheSlider() {
        Rig rig;
        FakeLabel& l = rig.host.add(1);
        rig.tools.selectTool(9);
        rig.pressSliderEnd("Opacity", false);
        QCOMPARE(l.opacity, 0.2);
        rig.tools.selectTool(4);
        rig.pressSliderEnd("Shadow", true);
        rig.host.add(2);
        rig.tools.selectTool(9);
        // Opening the tool set the slider back from 0.2 to its starting value.
        QCOMPARE(rig.slider("Opacity")->value(), 1.0);
        QCOMPARE(l.opacity, 0.2);
        // The shadow slider still stands at 5 from the first text although the target is now the
        // second, which has no shadow.
        QCOMPARE(rig.slider("Shadow")->value(), 5.0);
    }

    // The rule in these rows: a text becomes upper case unless it already is, and only then lower
    // case. Mixed text therefore goes up first.
    void caseToggle_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed becomes upper") << "Hello World" << "HELLO WORLD";
        QTest::newRow("upper becomes lower") << "HELLO WORLD" << "hello world";
        QTest::newRow("lower becomes upper") << "hello" << "HELLO";
        // Without letters the upper case form equals the text, and so does the lower case one.
        // Spaces, the last one included, are kept.
        QTest::newRow("no letters stay") << "123 !? " << "123 !? ";
        QTest::newRow("empty stays") << "" << "";
        QTest::newRow("accented") << "Crème Brûlée" << "CRÈME BRÛLÉE";
    }
    void caseToggle() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(toggledCase(text), expected);
    }

    // Three taps of Cap: upper, lower, upper; spacing is dropped.
    void capCycle() {
        Rig rig;
        FakeLabel& l = rig.host.add(1);
        l.text_ = "Good Day";
        rig.tools.selectTool(5);
        // Gives the text a spacing of 10 first, so that its loss through Cap can be seen.
        rig.pressSliderEnd("Spacing", true);
        QStringList seen;
        // The third tap gives upper case again: the original mix of capitals is not remembered and
        // cannot be tapped back.
        for (int i = 0; i < 3; ++i) {
            rig.tools.toolStrip()->tapItem({0, 7});
            seen << l.text_;
        }
        QCOMPARE(seen, QStringList({"GOOD DAY", "good day", "GOOD DAY"}));
        QCOMPARE(l.kern, 0.0);
    }

    // The alignments are stored as plain integers so that combined flags fit in a table column.
    void alignStep_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("expected");
        QTest::newRow("centre to left") << int(Qt::AlignHCenter) << int(Qt::AlignLeft);
        QTest::newRow("left to right") << int(Qt::AlignLeft) << int(Qt::AlignRight);
        QTest::newRow("right to centre") << int(Qt::AlignRight) << int(Qt::AlignHCenter);
        // Justified is not part of the cycle, so it is returned unchanged.
        QTest::newRow("justified stays") << int(Qt::AlignJustify) << int(Qt::AlignJustify);
        // Only the horizontal flag is stepped. The vertical one must be carried over, or a label
        // would jump up or down on each tap.
        QTest::newRow("vertical part kept") << int(Qt::AlignLeft | Qt::AlignVCenter)
                                            << int(Qt::AlignRight | Qt::AlignVCenter);
    }
    void alignStep() {
        QFETCH(int, alignment);
        QFETCH(int, expected);
        QCOMPARE(int(steppedAlignment(Qt::Alignment(alignment))), expected);
    }

    // Starts from the centre. The fourth tap gives the same as the first, which shows that the
    // cycle closes after three.
    void alignCycle() {
        Rig rig;
        FakeLabel& l = rig.host.add(1);
        QList<int> seen;
        for (int i = 0; i < 4; ++i) {
            rig.tools.selectTool(8);
            seen << int(l.align);
        }
        QCOMPARE(seen, QList<int>({int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignHCenter),
                                   int(Qt::AlignLeft)}));
    }

    // --- colour strip ---

    void paletteColour_data() {
        // Entries are six hexadecimal digits with or without a leading number sign. Anything that
        // cannot be read gives opaque black, so a bad table entry still yields a usable colour.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("six digits") << "ff8000" << QColor(255, 128, 0);
        QTest::newRow("number sign") << "#0a0b0c" << QColor(10, 11, 12);
        QTest::newRow("bad entry is black") << "zz12" << QColor(0, 0, 0);
        QTest::newRow("empty is black") << "" << QColor(0, 0, 0);
    }
    void paletteColour() {
        QFETCH(QString, entry);
        QFETCH(QColor, expected);
        const QColor c = paletteTextColor(entry);
        QCOMPARE(c.rgb(), expected.rgb());
        // Checked apart because rgb() leaves out the alpha; a transparent result would otherwise
        // pass.
        QCOMPARE(c.alpha(), 255);
    }

    void stripLayout() {
        Rig rig;
        ColorStrip* strip = rig.tools.colorStrip();
        QCOMPARE(strip->count(), 135);
        // Buttons are 30 wide and start 60 apart, so button 10 begins at 175 + 10 x 60 = 775.
        QCOMPARE(strip->buttonFrame(0), QRectF(175, 25, 30, 30));
        QCOMPARE(strip->buttonFrame(10), QRectF(775, 25, 30, 30));
        // 135 steps of 60 plus the strip's width of 390 less 40 gives 8450, enough for the last
        // button to be scrolled to the middle.
        QCOMPARE(strip->contentWidth(), 135 * 60 + 390 - 40.0);
        // Button 1 is highlighted from the start, as button 0 opens the colour slider and does not
        // stand for a colour.
        QCOMPARE(strip->highlighted(), 1);
        QCOMPARE(strip->buttonScale(1), 1.6);
        QCOMPARE(strip->buttonScale(0), 1.0);
        QCOMPARE(strip->buttonColor(3).rgb(), QColor(0xec, 0xbc, 0xfd).rgb());
    }

    // A tap highlights the button alone and centres it where the row allows.
    void stripTapCentres_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<double>("offset");
        QTest::newRow("first stays at the start") << 0 << 0.0;
        // Button 60 has its centre at 175 + 3600 + 15 = 3790. Less half the strip's width, 195,
        // that is 3595, which is 60 x 60 - 5. The same sum gives -5 for button 0, which is held at
        // 0.
        QTest::newRow("middle button centred") << 60 << 60 * 60.0 - 5;
        // 8035 is still within the largest offset, 8450 - 390 = 8060, so the end of the row does
        // not hold it back.
        QTest::newRow("last button centred too") << 134 << 134 * 60.0 - 5;
    }
    void stripTapCentres() {
        QFETCH(int, button);
        QFETCH(double, offset);
        Rig rig;
        ColorStrip* strip = rig.tools.colorStrip();
        strip->show();
        strip->tapButton(button);
        // Takes the scrolling to its end at once, so the offset read next is the final one.
        strip->finishScrolling();
        QCOMPARE(strip->scrollOffset(), offset);
        QCOMPARE(strip->highlighted(), button);
        // The samples include button 1, which was highlighted before the tap and has to shrink
        // back.
        for (int i : {0, 1, 60, 134}) QCOMPARE(strip->buttonScale(i), i == button ? 1.6 : 1.0);
    }

    void stripClickHitsTheButton() {
        Rig rig;
        ColorStrip* strip = rig.tools.colorStrip();
        strip->show();
        QSignalSpy taps(strip, &ColorStrip::buttonTapped);
        // With the strip not scrolled, button 3 spans 355 to 385 and is still inside the visible
        // width of 390.
        const QPointF centre = strip->buttonFrame(3).center();
        QTest::mouseClick(strip, Qt::LeftButton, {}, centre.toPoint());
        QTest::mouseClick(strip, Qt::LeftButton, {}, (centre + QPointF(30, 0)).toPoint());  // between buttons
        QCOMPARE(taps.count(), 1);
        QCOMPARE(taps.at(0).at(0).toInt(), 3);
    }

    void stripColours() {
        Rig rig;
        FakeLabel& l = rig.host.add(1);
        // A second text that is not the target, to show that a colour goes to one text only.
        FakeLabel& other = rig.host.labels[2];
        ColorStrip* strip = rig.tools.colorStrip();
        strip->tapButton(29);
        QCOMPARE(l.colour.rgb(), QColor(0xff, 0x0a, 0x54).rgb());
        QCOMPARE(other.colour, QColor(Qt::white));
        QCOMPARE(rig.host.log, QStringList{"strip colour"});
        rig.host.log.clear();
        // Button 0 colours nothing itself. It asks the screen to open the colour slider and then
        // names the text it is for, in that order, and the text keeps its colour meanwhile.
        strip->tapButton(0);
        QCOMPARE(rig.host.log, QStringList({"colour slider", "colour slider label 1"}));
        QCOMPARE(l.colour.rgb(), QColor(0xff, 0x0a, 0x54).rgb());
    }

    void stripWithoutTexts() {
        Rig rig;
        rig.tools.colorStrip()->tapButton(7);
        rig.tools.colorStrip()->tapButton(0);
        // The highlight follows the tap even when there is no text, but the screen is asked for
        // nothing.
        QCOMPARE(rig.tools.colorStrip()->highlighted(), 0);
        QVERIFY(rig.host.log.isEmpty());
    }

    void prepareForSizing() {
        Rig rig;
        // All sliders are opened first, so that the Size slider being left alone shows that the
        // call hid the other four as well as the colour strip.
        rig.showAllSliders();
        rig.tools.colorStrip()->show();
        rig.tools.prepareForSizing();
        QCOMPARE(rig.visibleSlider(), QString("Size"));
        QVERIFY(!rig.tools.colorStrip()->isVisible());
    }
};

QTEST_MAIN(TextToolsTest)
#include "test_texttools.moc"
