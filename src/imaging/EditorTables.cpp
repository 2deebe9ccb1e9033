/*
 * Supplies the editor's fixed lists of titles, icons, filter names and effect image names, plus a
 * range-checked lookup into them. Each list is a function-local static, built on the first call
 * and then returned by const reference, so callers share one copy. Lists that describe the same
 * things are matched by index alone, which means their order and length must change together. The
 * filter sections instead come from one constant table, from which titles, entry names and start
 * offsets are derived.
 */
#include "imaging/EditorTables.h"
#include "kit/Contract.h"

namespace glint::imaging {
namespace {

// prefix + n + suffix for n = first..last.
QStringList numbered(const QString& prefix, int first, int last, const QString& suffix = {}) {
    // Both ends are included: numbered("dust", 1, 3, "_screen") gives "dust1_screen",
    // "dust2_screen", "dust3_screen". Numbers are not zero-padded.
    QStringList out;
    out.reserve(last - first + 1);
    for (int n = first; n <= last; ++n) out << prefix + QString::number(n) + suffix;
    return out;
}

// Holds plain pointers and an int so that the section table can be constexpr. With a prefix, count
// decides how many names are generated; without one, it must equal the length of the explicit list
// in filterSectionNames(), because the offsets are summed from count.
struct FilterSection {
    const char* title;
    const char* prefix;  // null: the items are listed explicitly
    int count;
};

// The array size is fixed by kFilterSectionCount, so raising that constant without adding a row
// still compiles and leaves a zeroed row with a null title, a null prefix and count 0. Prefixes
// may repeat: BASIC and TRIP both use "D", so "D1" to "D4" occur in both sections and a name alone
// does not identify its section.
constexpr FilterSection kFilterSections[kFilterSectionCount] = {
    {"ORIGINAL", nullptr, 4}, {"RETRO", "L", 8}, {"90's", "F", 6},   {"DREAMY", "T", 4},
    {"COLOR", "VD", 8},       {"B&W", "A", 4},   {"FILM", "B", 8},   {"CALM", "AD", 6},
    {"BASIC", "D", 4},        {"TRIP", "D", 8},  {"FOOD", "G", 4},   {"VIVID", "K", 8},
    {"TREND", "J", 6},        {"SELFIE", "C", 4}, {"JVFilm", "V", 8},
};

void checkSection(int section) {
    if (section < 0 || section >= kFilterSectionCount)
        kit::contractBreach(QStringLiteral("Filter section %1 is outside 0..%2")
                                .arg(section)
                                .arg(kFilterSectionCount - 1));
}

}  // namespace

// The result refers into the table passed in, so that table must outlive it; the static lists here
// do, a temporary list would not. A null tableName is shown as "?" in the message.
const QString& tableItem(const QStringList& table, int index, const char* tableName) {
    if (index < 0 || index >= table.size())
        kit::contractBreach(QStringLiteral("Index %1 is outside the table %2 (%3 rows)")
                                .arg(index)
                                .arg(QLatin1String(tableName ? tableName : "?"))
                                .arg(table.size()));
    return table[index];
}

const QStringList& adjustmentIcons() {
    static const QStringList t = {"fade",      "lux",     "brightness", "contrast",
                                  "saturation", "sharpen", "highlight",  "shadow",
                                  "grain",     "warmth",  "tint",       "vignette"};
    return t;
}

// Derived from adjustmentIcons() by appending "1", as in "fade" to "fade1", so order and length
// follow that list without a second edit.
const QStringList& adjustmentSelectedIcons() {
    static const QStringList t = [] {
        QStringList s;
        for (const QString& icon : adjustmentIcons()) s << icon + "1";
        return s;
    }();
    return t;
}

// Row n is the title for row n of adjustmentIcons(). The two are written out separately because
// the words differ in places, such as "highlight" and "Highlights".
const QStringList& adjustmentTitles() {
    static const QStringList t = {"Fade",       "Lux",     "Brightness", "Contrast",
                                  "Saturation", "Sharpen", "Highlights", "Shadows",
                                  "Grain",      "Warmth",  "Tint",       "Vignette"};
    return t;
}

const QStringList& filterSectionTitles() {
    static const QStringList t = [] {
        QStringList s;
        for (const FilterSection& section : kFilterSections) s << QString::fromUtf8(section.title);
        return s;
    }();
    return t;
}

const QStringList& filterSectionNames(int section) {
    static const QList<QStringList> all = [] {
        QList<QStringList> out;
        // One list is added per table row, in table order, so the section number indexes the
        // result directly. RETRO, with prefix "L" and count 8, becomes "L1" to "L8".
        for (const FilterSection& s : kFilterSections) {
            if (s.prefix)
                out << numbered(QString::fromUtf8(s.prefix), 1, s.count);
            else
                out << QStringList{"Original", "Delight", "Feel", "Slide1"};
        }
        return out;
    }();
    checkSection(section);
    return all[section];
}

// Gives the position of a section's first entry when all sections are laid end to end, by adding
// the counts before it. Section 0 starts at 0; section 3 starts at 4 + 8 + 6 = 18.
int filterSectionFirstEntry(int section) {
    checkSection(section);
    int first = 0;
    for (int s = 0; s < section; ++s) first += kFilterSections[s].count;
    return first;
}

// The names are the bare numbers "1" to "23".
const QStringList& brushPatternNames() {
    static const QStringList t = numbered({}, 1, 23);
    return t;
}

const QStringList& gifEffectNames() {
    static const QStringList t = {"Bubble", "confetti", "crackers", "hearts", "Particles"};
    return t;
}

// Parallel to gifEffectNames(), but not derivable from it: case and plural differ, as with
// "crackers" and "cracker-thumb".
const QStringList& gifEffectThumbnails() {
    static const QStringList t = {"bubble-thumb", "confetti-thumb", "cracker-thumb", "heart-thumb",
                                  "particle-thumb"};
    return t;
}

const QStringList& effectCategoryNames() {
    static const QStringList t = {"Leaklight", "Retro", "Particle", "Grain", "Dust",
                                  "Mask",      "Film",  "Bling",    "Border"};
    return t;
}

// The outer index follows effectCategoryNames(). The first and last categories have 20 entries,
// the others 25; effectOverlayNames() has to keep the same lengths so that a thumbnail's position
// also finds its overlay.
const QList<QStringList>& effectThumbnailNames() {
    static const QList<QStringList> t = {
        numbered("pre_light", 1, 20),    numbered("pre_retro", 1, 25), numbered("pre_particle", 1, 25),
        numbered("pre_grain", 1, 25),    numbered("pre_dust", 1, 25),  numbered("pre_mask", 1, 25),
        numbered("pre_film", 1, 25),     numbered("pre_bling", 1, 25), numbered("ic_frame", 1, 20),
    };
    return t;
}

const QList<QStringList>& effectOverlayNames() {
    static const QList<QStringList> t = [] {
        // Most names here end in "_screen", so the list is generated and the exceptions
        // overwritten. Indexes are zero-based while the names count from 1: index 2 replaces
        // "light3_screen".
        QStringList leaklight = numbered("light", 1, 20, "_screen");
        leaklight[2] = "light3_colordodge";
        leaklight[6] = "light7_lighten";
        leaklight[7] = "light8_linerdodge";
        leaklight[9] = "light10_lighten";

        const QStringList retro = {
            "retro1_lighten",     "retro2_softlight",   "retro3_overlay",    "retro4_divide",
            "retro5_overlay",     "retro6_colorburn",   "retro7_softlight",  "retro8_linearburn",
            "retro9_hardlight",   "retro10_ovelay",     "retro11_pinlight",  "retro12_vividlight",
            "retro13_pinlight",   "retro14_softlight",  "retro15_overlay",   "retro16_colordodge",
            "retro17_multiply",   "retro18_overlay",    "retro19_softlight", "retro20_multiply",
            "retro21_softlight",  "retro22_overlay",    "retro23_overlay",   "retro24_overlay",
            "retro25_hardlight"};

        // Assembled in numeric order from runs that share a suffix: 3 + 1 + 4 + 17 = 25 names,
        // matching the "pre_dust" thumbnails.
        QStringList dust = numbered("dust", 1, 3, "_screen");
        dust << "dust4_divide";
        dust << numbered("dust", 5, 8, "_screen");
        dust << numbered("dust", 9, 25, "_divide");

        const QStringList film = {
            "film1_screen",    "film2_pass-through", "film3_multiply",  "film4_multiply",
            "film5_multiply",  "film6_multiply",     "film7_screen",    "film8_multiply",
            "film9_multiply",  "film10_multiply",    "film11_multiply", "film12_multiply",
            "film13_multiply", "film14_multiply",    "film15_screen",   "film16_multiply",
            "film17_screen",   "film18_multiply",    "film19_multiply", "film20_multiply",
            "film21_multiply", "film22_multiply",    "film23_multiply", "film24_screen",
            "film25_screen"};

        const QStringList bling = {
            "bling1_screen",      "bling2_screen",       "bling3_screen",      "bling4_screen",
            "bling5_screen",      "bling6_screen",       "bling7_screen",      "bling8_lightercolor",
            "bling9_screen",      "bling10_screen",      "bling11_colordodge", "bling12_colordodge",
            "bling13_overlay",    "bling14_screen",      "bling15_screen",     "bling16_softlight",
            "bling17_screen",     "bling18_screen",      "bling19_screen",     "bling20_screen",
            "bling21_screen",     "bling22_screen",      "bling23_lightercolor", "bling24_screen",
            "bling25_lineardodge"};

        // The order must stay that of effectCategoryNames(), since nothing but position ties a row
        // to its category.
        return QList<QStringList>{
            leaklight,
            retro,
            numbered("particle_screen", 1, 25),
            numbered("grain_screen", 1, 25),
            dust,
            numbered("mask_screen", 1, 25),
            film,
            bling,
            numbered("frame", 1, 20),
        };
    }();
    return t;
}

const QStringList& faceToolIcons() {
    static const QStringList t = {"ic_originalFace", "ic_faceslim", "ic_eyes",
                                  "ic_jawline",      "ic_nose",     "ic_lips"};
    return t;
}

// Written out rather than derived, unlike adjustmentSelectedIcons(), so a new face tool needs a
// row at the same index here, in faceToolIcons() and in faceToolTitles().
const QStringList& faceToolSelectedIcons() {
    static const QStringList t = {"ic_originalFace1", "ic_faceslim1", "ic_eyes1",
                                  "ic_jawline1",      "ic_nose1",     "ic_lips1"};
    return t;
}

const QStringList& faceToolTitles() {
    static const QStringList t = {"Orignal", "Face", "Eye", "Jawline", "Nose", "Lips"};
    return t;
}

}  // namespace glint::imaging
