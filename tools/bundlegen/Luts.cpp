// Lookup images: 512 x 512 PNGs of 8 x 8 tiles of 64 x 64, tile z (row by
// row) holding blue = z / 63, red along x and green along y. Each name gets
// its own smooth, monotonic grade built from a few film-like controls.
#include "Gen.h"

#include <QHash>
#include <array>

namespace bundlegen {
namespace {

// The defaults form the identity: a Grade left untouched makes apply() return its input. Table
// entries therefore state only what differs, and a new field needs a neutral default too.
struct Grade {
    double exposure = 0;     // stops
    // sCurve() is only monotonic within this range. The grades below stay between -.55 and .75.
    double contrast = 0;     // -1..1, S-curve around mid-grey
    double saturation = 1;   // 0 = grey
    // One unit moves red up and blue down by 12%. Values beyond 1 are used, and apply() clamps the
    // result.
    double warmth = 0;       // + warmer (red up, blue down)
    double tint = 0;         // + magenta, - green
    double fade = 0;         // lifted blacks 0..0.3
    double roll = 0;         // lowered whites 0..0.3
    // Exponents, so above 1 darkens a channel's mid-tones and below 1 brightens them, while 0 and
    // 1 stay put.
    std::array<double, 3> gamma{1, 1, 1};     // per-channel curve
    std::array<double, 3> shadows{0, 0, 0};   // added in the shadows
    std::array<double, 3> highlights{0, 0, 0};// added in the highlights
    // Replaces the saturation step with the channel mixer. Shadows and highlights still apply
    // afterwards, which is how a monochrome gets its tone.
    bool mono = false;
    std::array<double, 3> mix{0.30, 0.59, 0.11};  // channel mixer for mono
};

// Leaves 0, 0.5 and 1 fixed. At x = 0.25 the smoothstep is 0.15625, so k = 0.5 gives 0.203, darker
// and thus more contrast, while k = -0.5 gives 0.2875. The 0.8 keeps the flattening side gentler.
double sCurve(double x, double k) {
    // Monotonic for |k| < 1: a blend of the identity and a smoothstep.
    const double s = x * x * (3 - 2 * x);
    return k >= 0 ? x + (s - x) * k * 1.0 : x + (x - s) * (-k) * 0.8;
}

// Takes and returns channels in 0..1. The order matters: exposure, balance and gamma shape the
// colour, then saturation or the mono mix, then contrast, and last the toning and the lift of
// blacks, so contrast can't pull faded blacks down again.
std::array<double, 3> apply(const Grade& g, double r, double gr, double b) {
    std::array<double, 3> c{r, gr, b};
    const double e = std::pow(2.0, g.exposure);
    // Works on the distance to white. One stop turns 0.5 into 1 - 0.5^2 = 0.75, while 0 and 1 stay
    // where they are. The clamp keeps the base of the power from going negative.
    for (double& v : c) v = 1 - std::pow(1 - clamp01(v), e);  // exposure without clipping
    c[0] *= 1 + 0.12 * g.warmth;
    c[2] *= 1 - 0.12 * g.warmth;
    // Tint acts on green alone: less green reads as magenta, more as green.
    c[1] *= 1 - 0.08 * g.tint;
    // The balance above can push a channel past 1, so it is clamped before the curve.
    for (int i = 0; i < 3; ++i) c[i] = std::pow(clamp01(c[i]), g.gamma[i]);
    if (g.mono) {
        // Mixes channels that already carry warmth, tint and gamma, so those still affect how a
        // monochrome renders each colour.
        const double l = clamp01(g.mix[0] * c[0] + g.mix[1] * c[1] + g.mix[2] * c[2]);
        c = {l, l, l};
    } else {
        const double l = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
        // Moves each channel away from or towards the luma. Above 1 this can leave 0..1, which the
        // clamp in the next step catches.
        for (double& v : c) v = l + (v - l) * g.saturation;
    }
    for (double& v : c) v = sCurve(clamp01(v), g.contrast);
    // Measured again after contrast and held for the whole loop, so all three channels are
    // weighted by the same brightness.
    const double l = clamp01(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]);
    for (int i = 0; i < 3; ++i) {
        // Squared weights keep the two tones apart: black takes the full shadow colour, white the
        // full highlight colour, and mid-grey a quarter of each.
        c[i] += g.shadows[i] * (1 - l) * (1 - l) + g.highlights[i] * l * l;
        // Squeezes 0..1 into fade..1 - roll. With fade .16 and roll .04, black lands at .16 and
        // white at .96. The two must add up to less than 1 or the scale would turn over.
        c[i] = g.fade + clamp01(c[i]) * (1 - g.fade - g.roll);
    }
    return {clamp01(c[0]), clamp01(c[1]), clamp01(c[2])};
}

// Builds a grade from short keys over the neutral defaults. If a key occurs twice the last one
// wins, and a key that matches nothing is passed over silently, so check the spelling when adding
// one.
Grade make(std::initializer_list<std::pair<const char*, double>> kv) {
    Grade g;
    for (auto [k, v] : kv) {
        const QByteArray key(k);
        if (key == "exp") g.exposure = v;
        else if (key == "con") g.contrast = v;
        else if (key == "sat") g.saturation = v;
        else if (key == "warm") g.warmth = v;
        else if (key == "tint") g.tint = v;
        else if (key == "fade") g.fade = v;
        else if (key == "roll") g.roll = v;
        else if (key == "gr") g.gamma[0] = v;
        else if (key == "gg") g.gamma[1] = v;
        else if (key == "gb") g.gamma[2] = v;
        else if (key == "sr") g.shadows[0] = v;
        else if (key == "sg") g.shadows[1] = v;
        else if (key == "sb") g.shadows[2] = v;
        else if (key == "hr") g.highlights[0] = v;
        else if (key == "hg") g.highlights[1] = v;
        else if (key == "hb") g.highlights[2] = v;
        else if (key == "mono") g.mono = v != 0;
        else if (key == "mr") g.mix[0] = v;
        else if (key == "mg") g.mix[1] = v;
        else if (key == "mb") g.mix[2] = v;
    }
    return g;
}

// Built on the first call and shared from then on as a constant table. Its keys have to match
// lutNames() exactly, because a listed name with no entry makes its job fail.
const QHash<QString, Grade>& grades() {
    static const QHash<QString, Grade> table = [] {
        QHash<QString, Grade> t;
        // Intensity: everyday portrait looks.
        t["Dreamy"] = make({{"exp", .25}, {"con", -.35}, {"sat", .85}, {"fade", .08}, {"hr", .05}, {"hb", .06}, {"tint", .3}});
        t["Charm"] = make({{"warm", .6}, {"sat", 1.15}, {"con", .2}, {"hr", .04}, {"hg", .02}});
        t["Analog"] = make({{"fade", .07}, {"roll", .05}, {"warm", .35}, {"sb", .08}, {"sg", .04}, {"con", .25}, {"sat", .9}});
        t["Fade"] = make({{"fade", .16}, {"roll", .04}, {"sat", .7}, {"con", -.2}});
        t["Floral"] = make({{"tint", .5}, {"hr", .07}, {"hb", .05}, {"sat", 1.1}, {"gg", 1.05}, {"exp", .1}});
        t["Milky"] = make({{"exp", .35}, {"fade", .16}, {"con", -.4}, {"sat", .75}, {"warm", -.2}, {"hr", .03}, {"hg", .03}, {"hb", .06}});
        // Antique: aged prints, each faded and yellowed its own way.
        const double oldSepia[10] = {.55, .7, .4, .85, .6, .3, .75, .5, .9, .65};
        // The moduli 2, 3, 4 and 5 cycle at different rates, so neighbouring entries differ in
        // several controls at once while warmth and fade rise steadily.
        for (int i = 0; i < 10; ++i) {
            Grade g;
            // The listed strength is how much colour is removed: the first entry, .55, leaves
            // saturation .45.
            g.saturation = 1 - oldSepia[i];
            g.warmth = .4 + .06 * i;
            g.fade = .06 + .012 * i;
            g.roll = .03 + .01 * (i % 4);
            g.contrast = -.15 + .05 * (i % 5);
            g.gamma = {1.0 - .02 * (i % 3), 1.0 + .02 * (i % 4), 1.12 + .03 * (i % 5)};
            g.shadows = {.05 + .01 * (i % 3), .03 - .012 * (i % 4), (i % 2) ? .04 : -.02};
            g.highlights = {.03, .02 + .01 * (i % 2), -.06 - .01 * (i % 3)};
            // The index is zero-based, so these are OLD 04 and OLD 09, and the magenta one below
            // is OLD 06.
            if (i == 3 || i == 8) g.tint = -.4;  // the greenish cast of old colour stock
            if (i == 5) g.tint = .5;             // the magenta shift of faded dyes
            // Padded to two digits with a zero, giving "OLD 01" to "OLD 10", as lutNames() spells
            // them.
            t[QString("OLD %1").arg(i + 1, 2, 10, QChar('0'))] = g;
        }
        // Momentous.
        t["Hidden"] = make({{"exp", -.2}, {"con", .3}, {"sat", .75}, {"sb", .08}, {"sg", .03}, {"hr", .04}});
        t["Hilu"] = make({{"exp", .2}, {"warm", .5}, {"sat", 1.2}, {"hg", .04}, {"con", .1}});
        t["Howlite"] = make({{"exp", .2}, {"sat", .55}, {"fade", .06}, {"hb", .05}, {"hg", .02}, {"con", -.1}});
        // Hyper: vivid and cool, with a magenta lift in the highlights.
        t["Hyper"] = make({{"sat", 1.7}, {"con", .3}, {"warm", -.35}, {"tint", .25}, {"exp", .12}, {"hr", .04}, {"hb", .06}});
        t["Juno"] = make({{"sat", 1.25}, {"con", .2}, {"warm", .35}, {"hr", .05}, {"hg", .04}, {"sb", .04}});
        t["Life"] = make({{"sat", 1.3}, {"exp", .15}, {"gg", .94}, {"con", .1}});
        t["Look"] = make({{"con", .35}, {"sat", .9}, {"sr", -.02}, {"sb", .07}, {"hr", .06}, {"hg", .03}});
        t["Matrix"] = make({{"tint", -1}, {"gg", .85}, {"gr", 1.1}, {"gb", 1.1}, {"con", .35}, {"sat", .7}, {"sg", .05}});
        // Interim: cool (CD) and warm (WM) daylight.
        for (int i = 0; i < 5; ++i)
            t[QString("CD %1").arg(i + 1, 2, 10, QChar('0'))] =
                make({{"warm", -.25 - .18 * i}, {"sat", 1.05 - .07 * i}, {"con", .05 * i}, {"sb", .02 * i}, {"fade", .02 * (i % 3)}, {"exp", .05 * (2 - i)}});
        // Warmth climbs past 1 here: WM 03 has 1.45, which scales red by 1.174 and blue by 0.826.
        for (int i = 0; i < 3; ++i)
            t[QString("WM %1").arg(i + 1, 2, 10, QChar('0'))] =
                make({{"warm", .75 + .35 * i}, {"sat", 1.1 - .05 * i}, {"hr", .03 * i}, {"hg", .03}, {"fade", .03 * i}, {"con", .1}, {"exp", .1}});
        // Wedding: soft and bright, each in its own light: peach, rose,
        // ivory, a cool morning and a golden evening.
        {
            struct Wd { double warm, tint, hr, hg, hb, sat; };
            // Positional rows in the order warm, tint, hr, hg, hb, sat. Exposure, contrast and
            // fade come from the index in the loop below.
            const Wd wd[5] = {{.45, .05, .04, .03, 0, .95}, {.2, .45, .05, 0, .04, .9}, {.15, -.1, .03, .03, .02, .7},
                              {-.45, .1, 0, .02, .06, .85}, {.9, -.05, .06, .04, -.03, 1.05}};
            for (int i = 0; i < 5; ++i)
                t[QString("WD %1").arg(i + 1, 2, 10, QChar('0'))] =
                    make({{"exp", .2 + .05 * i}, {"con", -.25 - .04 * i}, {"warm", wd[i].warm}, {"tint", wd[i].tint},
                          {"sat", wd[i].sat}, {"fade", .04 + .015 * i}, {"hr", wd[i].hr}, {"hg", wd[i].hg}, {"hb", wd[i].hb}});
        }
        // B&W: ten monochromes.
        struct Bw { double mr, mg, mb, con, fade, sr, sg, sb, hr, hg, hb; };
        // The first three numbers of each row add up to 1, so white stays white through the mixer.
        // Keep that sum when adding a row, or the image brightens or dims as a whole.
        const Bw bw[10] = {
            {.30, .59, .11, .15, 0, 0, 0, 0, 0, 0, 0},           // neutral
            {.60, .35, .05, .35, 0, 0, 0, 0, 0, 0, 0},           // red filter
            {.20, .70, .10, .1, .03, 0, 0, 0, 0, 0, 0},          // green filter
            {.15, .35, .50, .25, 0, 0, 0, 0, 0, 0, 0},           // blue filter
            {.33, .55, .12, .1, .05, .06, .03, 0, .05, .02, -.04},  // sepia tone
            {.30, .59, .11, .4, 0, -.04, .01, .11, -.02, 0, .04},  // selenium / cold
            {.25, .55, .20, -.1, .12, 0, 0, 0, 0, 0, 0},         // faded matte
            {.45, .45, .10, .65, 0, 0, 0, 0, 0, 0, 0},           // high contrast
            {.30, .59, .11, .05, .02, -.04, .02, .08, .03, .03, 0},  // cyanotype
            {.40, .50, .10, .2, .02, .05, 0, .05, .04, .02, -.02},   // split tone
        };
        for (int i = 0; i < 10; ++i) {
            Grade g;
            g.mono = true;
            g.mix = {bw[i].mr, bw[i].mg, bw[i].mb};
            g.contrast = bw[i].con;
            g.fade = bw[i].fade;
            g.shadows = {bw[i].sr, bw[i].sg, bw[i].sb};
            g.highlights = {bw[i].hr, bw[i].hg, bw[i].hb};
            t[QString("B&W %1").arg(i + 1, 2, 10, QChar('0'))] = g;
        }
        // Faithful: cinema looks.
        t["Apoc"] = make({{"sat", .55}, {"con", .5}, {"warm", .4}, {"sb", .06}, {"sg", .04}, {"hr", .05}, {"exp", -.15}});
        t["Ash"] = make({{"sat", .35}, {"warm", -.2}, {"fade", .05}, {"con", .05}});
        t["Bleach"] = make({{"sat", .45}, {"con", .6}, {"exp", .1}});
        t["Bmd"] = make({{"con", -.55}, {"fade", .1}, {"roll", .08}, {"sat", .8}});
        t["Bob"] = make({{"warm", .3}, {"tint", .3}, {"sat", 1.1}, {"con", .2}, {"gb", 1.08}});
        t["Blue"] = make({{"warm", -1}, {"sb", .1}, {"hb", .04}, {"sat", .9}, {"con", .15}});
        t["Cine"] = make({{"con", .4}, {"sb", .09}, {"sg", .05}, {"sr", -.03}, {"hr", .07}, {"hg", .03}, {"hb", -.04}, {"sat", 1.05}});
        t["Emerald"] = make({{"tint", -.7}, {"gg", .9}, {"sb", .03}, {"sat", 1.1}, {"con", .2}});
        t["Fire"] = make({{"warm", 1.2}, {"gr", .88}, {"gb", 1.2}, {"sat", 1.25}, {"con", .3}});
        t["Jakob"] = make({{"warm", .45}, {"sat", .7}, {"con", .4}, {"fade", .04}, {"sb", .05}, {"gb", 1.08}, {"exp", -.1}});
        t["Jungle"] = make({{"gg", .88}, {"tint", -.4}, {"sat", 1.35}, {"con", .25}, {"exp", -.05}});
        t["Mid"] = make({{"con", -.15}, {"exp", .1}, {"sat", .95}, {"gr", 1.03}, {"gb", .97}});
        t["Moody"] = make({{"exp", -.35}, {"sat", .6}, {"con", .35}, {"sb", .06}, {"roll", .08}});
        t["Oak"] = make({{"warm", .8}, {"gb", 1.25}, {"gg", 1.05}, {"sat", .9}, {"fade", .05}, {"con", .15}});
        t["Plus"] = make({{"sat", 1.35}, {"con", .3}, {"exp", .15}});
        // Insta: well-known social looks.
        t["Boyz"] = make({{"sat", .8}, {"con", .45}, {"warm", -.15}, {"sb", .05}});
        t["Brook"] = make({{"warm", -.35}, {"exp", .15}, {"sat", .9}, {"tint", -.15}, {"fade", .04}});
        t["Canon"] = make({{"sat", 1.15}, {"con", .12}, {"warm", .15}, {"gr", .97}});
        t["Cin"] = make({{"con", .3}, {"sb", .07}, {"sg", .06}, {"hr", .05}, {"hg", .04}, {"sat", .85}, {"fade", .03}});
        t["Aden"] = make({{"sat", .7}, {"warm", .2}, {"tint", .25}, {"fade", .1}, {"exp", .15}, {"con", -.2}});
        t["Amaro"] = make({{"exp", .3}, {"fade", .08}, {"con", .1}, {"hb", .04}, {"sat", 1.05}});
        t["Claren"] = make({{"con", .4}, {"sat", 1.3}, {"sb", .07}, {"hr", .04}, {"hg", .02}});
        t["Crema"] = make({{"sat", .65}, {"warm", .25}, {"fade", .07}, {"con", -.1}, {"hr", .02}, {"hg", .02}});
        t["Gingham"] = make({{"sat", .8}, {"fade", .14}, {"roll", .02}, {"con", -.3}, {"warm", .1}});
        t["Hefe"] = make({{"warm", .55}, {"sat", 1.35}, {"con", .45}, {"exp", -.05}});
        t["Hudson"] = make({{"warm", -.4}, {"exp", .2}, {"fade", .05}, {"con", .15}, {"hb", .05}});
        t["Inkwell"] = make({{"mono", 1}, {"con", .3}, {"fade", .04}});
        t["Lark"] = make({{"exp", .25}, {"gr", 1.08}, {"gg", .96}, {"gb", .96}, {"sat", .9}, {"con", .1}});
        // Lo-Fi: hard contrast, crushed shadows and yellowed highlights.
        t["Lo-Fi"] = make({{"sat", 1.35}, {"con", .75}, {"warm", .3}, {"exp", -.12}, {"hr", .05}, {"hg", .05}, {"hb", -.06}, {"gb", 1.1}});
        t["Ludwig"] = make({{"sat", .8}, {"con", .3}, {"warm", .25}, {"exp", .05}, {"hr", .03}});
        return t;
    }();
    return table;
}

// Samples the grade on a 64 x 64 x 64 grid. The 64 tiles cover all 512 x 512 pixels, so the image
// needs no initial fill.
QImage lutImage(const Grade& g) {
    QImage img(512, 512, QImage::Format_RGB32);
    for (int z = 0; z < 64; ++z) {
        // Column and row of the tile for this blue level: z = 10 gives tile (2, 1), which starts
        // at pixel (128, 64).
        const int tx = (z % 8) * 64, ty = (z / 8) * 64;
        for (int y = 0; y < 64; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(ty + y)) + tx;
            for (int x = 0; x < 64; ++x) {
                // Dividing by 63 rather than 64 makes the first and last samples exactly 0 and 1.
                const auto c = apply(g, x / 63.0, y / 63.0, z / 63.0);
                // Rounds to the nearest level; truncating would darken most entries by up to one
                // step, even for a neutral grade.
                row[x] = qRgb(int(std::lround(c[0] * 255)), int(std::lround(c[1] * 255)),
                              int(std::lround(c[2] * 255)));
            }
        }
    }
    return img;
}

// "none": the strip's no-filter choice.
QImage noneImage() {
    QImage img = blankImage(240, 240, QColor(238, 238, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 240);
    bg.setColorAt(0, QColor(246, 246, 248));
    bg.setColorAt(1, QColor(222, 224, 228));
    p.fillRect(img.rect(), bg);
    QPen pen(QColor(150, 154, 160), 12, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(120, 120), 58, 58);
    // The slash ends 41 pixels from the centre on both axes, about 58 along the diagonal, so it
    // meets the ring's radius.
    p.drawLine(QPointF(79, 161), QPointF(161, 79));
    return img;
}

}  // namespace

// The 77 names that get a lookup image. Each is a key of grades() and also the PNG's file name, so
// a name is added or renamed in both places.
QStringList lutNames() {
    QStringList n;
    n << "Dreamy" << "Charm" << "Analog" << "Fade" << "Floral" << "Milky";
    for (int i = 1; i <= 10; ++i) n << QString("OLD %1").arg(i, 2, 10, QChar('0'));
    n << "Hidden" << "Hilu" << "Howlite" << "Hyper" << "Juno" << "Life" << "Look" << "Matrix";
    for (int i = 1; i <= 5; ++i) n << QString("CD %1").arg(i, 2, 10, QChar('0'));
    for (int i = 1; i <= 3; ++i) n << QString("WM %1").arg(i, 2, 10, QChar('0'));
    for (int i = 1; i <= 5; ++i) n << QString("WD %1").arg(i, 2, 10, QChar('0'));
    for (int i = 1; i <= 10; ++i) n << QString("B&W %1").arg(i, 2, 10, QChar('0'));
    n << "Apoc" << "Ash" << "Bleach" << "Bmd" << "Bob" << "Blue" << "Cine" << "Emerald" << "Fire" << "Jakob"
      << "Jungle" << "Mid" << "Moody" << "Oak" << "Plus";
    n << "Boyz" << "Brook" << "Canon" << "Cin" << "Aden" << "Amaro" << "Claren" << "Crema" << "Gingham"
      << "Hefe" << "Hudson" << "Inkwell" << "Lark" << "Lo-Fi" << "Ludwig";
    return n;  // "Charm" and "Juno" appear once: both categories share the asset
}

void addLutJobs(std::vector<Job>& jobs, const Context&) {
    for (const QString& name : lutNames()) {
        // One key covers the whole set, so a changed grade doesn't alter it. The version string
        // has to be raised by hand.
        jobs.push_back({"lut", name, "lut-v5", {"images/" + name + ".png"}, [name](const Context& c) {
                            const auto it = grades().constFind(name);
                            // Tests for the entry explicitly: indexing the constant table would
                            // hand back a default Grade, and a misspelt name would be saved as a
                            // neutral lookup image.
                            if (it == grades().constEnd()) return false;
                            return savePng(lutImage(*it), imagePath(c, name));
                        }});
    }
    // Added apart from lutNames() because it is a picture for the strip, with no grade behind it.
    jobs.push_back({"lut", "none", "none-v1", {"images/none.png"},
                    [](const Context& c) { return savePng(noneImage(), imagePath(c, "none")); }});
}

}  // namespace bundlegen
