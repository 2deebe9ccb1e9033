#pragma once
// Fonts by the names the app asks for (PostScript-style names such as
// "Rubik-Bold"). Qt resolves families and styles, not PostScript names, so
// each name maps to a family and style installed on the system or loaded
// from the bundle's fonts folder.
#include <QFont>
#include <QString>
#include <QStringList>

namespace glint::kit {

struct FontFace {
    QString family;      // family name as Qt knows it
    QString style;       // style name ("Bold", "Italic", ...) or empty
    int weight = 400;    // the face's own weight (CSS-like); picks the fallbacks' weight too
    bool italic = false;
    // Families, in order, that draw the letters the face lacks (accented
    // Latin letters above all): faces of the same style and weight, so a word
    // never switches from a thin script to a heavy sans halfway through.
    QStringList fallbacks;
};

class FontRegistry {
public:
    // Loads the default bundle's font files once (needs a QGuiApplication).
    // Qt's font database serves the whole process, so the fonts are not
    // a context's: every context draws with the same faces.
    static void loadBundleFonts();
    // The face a name maps to; a neutral sans face for names not in the table.
    static FontFace face(const QString& name);
    // True when the name is in the table and its family is available.
    static bool isAvailable(const QString& name);
    // A font of the name at a point size; its families are the face's family
    // followed by its fallbacks.
    static QFont font(const QString& name, double pointSize);
    // Every name in the table.
    static QStringList names();
};

}  // namespace glint::kit
