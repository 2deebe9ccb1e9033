#include "kit/FontRegistry.h"

#include <QHash>

namespace glint::kit {

namespace {

// Fallback families by style and stroke weight. Most faces lack some accented
// Latin letters (many the long s, some all of Latin Extended-A); those letters
// are drawn by faces of the same kind and a like stroke, tried in order. Each
// list's last family has every letter of Latin-1 and Latin Extended-A.
const QStringList thinScript = {"Allura"};                          // hairline formal script
const QStringList penScript = {"Z003"};                             // chancery pen, medium
const QStringList heavyScript = {"Lobster"};                        // bold brush script
const QStringList handwriting = {"Caveat", "Nimbus Sans"};          // felt-tip hand
const QStringList marker = {"Caveat Brush", "Archivo Black"};       // thick marker hand
const QStringList condensed = {"Anton"};                            // tall heavy sans
const QStringList narrow = {"Nimbus Sans Narrow"};                  // tall plain sans
const QStringList heavySans = {"Archivo Black"};                    // black grotesque
const QStringList roundedBold = {"Baloo 2 ExtraBold", "URW Gothic"};    // bold rounded
const QStringList roundedHeavy = {"Baloo 2 ExtraBold", "Archivo Black"};  // fat rounded
const QStringList roundedFattest = {"Titan One", "Archivo Black"};  // fattest rounded
const QStringList sans = {"Nimbus Sans"};                           // plain grotesque
const QStringList geometric = {"URW Gothic"};                       // circles and squares
const QStringList romanCaps = {"Marcellus SC", "P052"};             // capitals and small capitals
const QStringList oldStyle = {"P052"};                              // book serif
const QStringList hairlineSerif = {"Cormorant Garamond Light"};     // light book serif
const QStringList sturdySerif = {"C059"};                           // slab-like serif
const QStringList fatDisplay = {"Abril Fatface"};                   // high-contrast display
const QStringList stencil = {"Saira Stencil One"};
const QStringList typewriter = {"Nimbus Mono PS"};

}  // namespace

// Font name -> face. Each face is a freely licensed font that the bundle
// ships in its fonts folder (see resources/fonts.tsv for the file and its
// source): the same family where it is free, else a look-alike of the same
// style (script, slab, stencil, shaded, inline, condensed, rounded).
// Families, styles and weights are the ones the font files declare.
const QHash<QString, FontFace>& fontTable() {
    static const QHash<QString, FontFace> table = {
        {"Helvetica Neue", {"Nimbus Sans", "Regular", 400, false, {}}},
        {"CharmingStrangulation", {"Creepster", "Regular", 400, false, condensed}},
        {"Mont-HeavyDEMO", {"Montserrat ExtraBold", "Regular", 800, false, {}}},
        {"Shedaytia", {"Dancing Script", "Bold", 700, false, penScript}},
        {"Sunshine", {"Pacifico", "Regular", 400, false, heavyScript}},
        {"Undella", {"Great Vibes", "Regular", 400, false, thinScript}},
        {"Rubik-Bold", {"Rubik", "Bold", 700, false, sans}},
        {"WatermelonScriptDemo", {"Kaushan Script", "Regular", 400, false, heavyScript}},
        {"BudmoJiggler-Regular", {"Luckiest Guy", "Regular", 400, false, roundedHeavy}},
        {"HemondalisaRegular", {"Allura", "Regular", 400, false, {}}},
        {"KURTISBLOW", {"Permanent Marker", "Regular", 400, false, marker}},
        {"SunsetBoulevard", {"Yellowtail", "Regular", 400, false, heavyScript}},
        {"yorkwhiteletter", {"Satisfy", "Regular", 400, false, penScript}},
        {"Amandita", {"Parisienne", "Regular", 400, false, thinScript}},
        {"BlessedScript", {"Alex Brush", "Regular", 400, false, thinScript}},
        {"Boulevard", {"Cookie", "Regular", 400, false, penScript}},
        {"HeadlinerNo.45", {"Anton", "Regular", 400, false, {}}},
        {"JMHEspinosa-Bold", {"Cinzel", "Bold", 700, false, romanCaps}},
        {"JMHEspinosaOrnaments-Regular", {"Cinzel Decorative", "Regular", 400, false, romanCaps}},
        {"JMHEspinosa-Regular", {"IM FELL English", "Regular", 400, false, oldStyle}},
        {"LOUDANDCLEARPERSONALUSE", {"Bungee", "Regular", 400, false, heavySans}},
        {"PlaneCrash", {"Special Elite", "Regular", 400, false, typewriter}},
        {"SmileandWave", {"Sacramento", "Regular", 400, false, thinScript}},
        {"WhiteOnBlack", {"Staatliches", "Regular", 400, false, condensed}},
        {"Bigdey-Demo", {"Lobster", "Regular", 400, false, {}}},
        {"BlackRotiesRegular", {"Caveat Brush", "Regular", 400, false, handwriting}},
        {"ClasicalderibbonRegular", {"Pinyon Script", "Regular", 400, false, thinScript}},
        {"HangingLetters", {"Fredericka the Great", "Regular", 400, false, hairlineSerif}},
        {"GiddyupStd", {"Rye", "Regular", 400, false, sturdySerif}},
        {"GrandHotel-Regular", {"Grand Hotel", "Regular", 400, false, heavyScript}},
        {"KodinahDiaryRegular", {"Indie Flower", "Regular", 400, false, handwriting}},
        {"Sandwich", {"Chewy", "Regular", 400, false, roundedHeavy}},
        {"APompadourDisplaySample", {"Abril Fatface", "Regular", 400, false, {}}},
        {"ActionManShaded-Italic", {"Bungee Shade", "", 400, true, geometric}},  // slanted by the renderer
        {"ActionManShaded", {"Bungee Shade", "Regular", 400, false, geometric}},
        {"AlfaSlabOne-Regular", {"Alfa Slab One", "Regular", 400, false, heavySans}},
        {"Algerian", {"Cinzel Decorative Black", "Regular", 900, false, oldStyle}},
        {"AlpacaScarlettDemo", {"Tangerine", "Bold", 700, false, thinScript}},
        {"AlpacaSolidify", {"Titan One", "Regular", 400, false, roundedHeavy}},
        {"AlphaEcho", {"Saira Stencil One", "Regular", 400, false, {}}},
        {"Alstoria-Regular", {"Marcellus", "Regular", 400, false, oldStyle}},
        {"AmericanCaptain", {"Fjalla One", "Regular", 400, false, condensed}},
        {"AzonixRegular", {"Michroma", "Regular", 400, false, geometric}},
        {"Bauhaus93", {"Righteous", "Regular", 400, false, heavySans}},
        {"BebasNeueBold", {"Bebas Neue", "Bold", 700, false, condensed}},
        {"BebasNeue-Regular", {"Bebas Neue", "Regular", 400, false, narrow}},
        {"Blackout-Midnight", {"Rubik Mono One", "Regular", 400, false, heavySans}},
        {"CallOfOpsDuty", {"Black Ops One", "Regular", 400, false, stencil}},
        {"Catamaran-Regular", {"Catamaran", "Regular", 400, false, sans}},
        {"CharlieZonk", {"Gochi Hand", "Regular", 400, false, handwriting}},
        {"CiclopeBlack-Black", {"Archivo Black", "Regular", 400, false, {}}},
        {"CocoBikeR", {"Sniglet", "ExtraBold", 800, false, roundedFattest}},
        {"DunkinSans-BoldItalic", {"Nunito Black", "Italic", 900, true, roundedBold}},
        {"DunkinSans-Bold", {"Nunito Black", "Regular", 900, false, roundedBold}},
        {"DunkinSans-Italic", {"Nunito", "Bold Italic", 700, true, roundedBold}},
        {"DunkinSans", {"Nunito", "Bold", 700, false, roundedBold}},
        {"EarthOrbiterSuper-Italic", {"Exo 2 Black", "Italic", 900, true, geometric}},
        {"ElephantGunAcademy", {"Graduate", "Regular", 400, false, romanCaps}},
        {"ElephantGunAcademyItalic", {"Graduate", "", 400, true, romanCaps}},  // slanted by the renderer
        {"FascinateInline-Regular", {"Fascinate Inline", "Regular", 400, false, fatDisplay}},
        {"FastHand", {"Covered By Your Grace", "Regular", 400, false, handwriting}},
        {"FranchiseFilled-Regular", {"League Gothic", "Regular", 400, false, condensed}},
        {"HarlowSolid", {"Niconne", "Regular", 400, false, penScript}},
        {"Limelight-Regular", {"Limelight", "Regular", 400, false, fatDisplay}},
        {"moonbeam-Regular", {"Berkshire Swash", "Regular", 400, false, heavyScript}},
        {"NexaSlabBoldFREE", {"Zilla Slab", "Bold", 700, false, sturdySerif}},
        {"NovaSOLID-SOLID", {"Nova Round", "Book", 400, false, {}}},
        {"QuantumRegular", {"Orbitron", "Bold", 700, false, geometric}},
    };
    return table;
}

}  // namespace glint::kit
