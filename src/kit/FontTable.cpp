#include "kit/FontRegistry.h"

#include <QHash>

namespace glint::kit {

// Font name -> face. Each face is a freely licensed font that the bundle
// ships in its fonts folder (see resources/fonts.tsv for the file and its
// source): the same family where it is free, else a look-alike of the same
// style (script, slab, stencil, shaded, inline, condensed, rounded).
// Families and styles are the ones the font files declare.
const QHash<QString, FontFace>& fontTable() {
    static const QHash<QString, FontFace> table = {
        {"Helvetica Neue", {"Nimbus Sans", "Regular", 400, false}},
        {"CharmingStrangulation", {"Creepster", "Regular", 400, false}},
        {"Mont-HeavyDEMO", {"Montserrat ExtraBold", "Regular", 400, false}},
        {"Shedaytia", {"Dancing Script", "Bold", 700, false}},
        {"Sunshine", {"Pacifico", "Regular", 400, false}},
        {"Undella", {"Great Vibes", "Regular", 400, false}},
        {"Rubik-Bold", {"Rubik", "Bold", 700, false}},
        {"WatermelonScriptDemo", {"Kaushan Script", "Regular", 400, false}},
        {"BudmoJiggler-Regular", {"Luckiest Guy", "Regular", 400, false}},
        {"HemondalisaRegular", {"Allura", "Regular", 400, false}},
        {"KURTISBLOW", {"Permanent Marker", "Regular", 400, false}},
        {"SunsetBoulevard", {"Yellowtail", "Regular", 400, false}},
        {"yorkwhiteletter", {"Satisfy", "Regular", 400, false}},
        {"Amandita", {"Parisienne", "Regular", 400, false}},
        {"BlessedScript", {"Alex Brush", "Regular", 400, false}},
        {"Boulevard", {"Cookie", "Regular", 400, false}},
        {"HeadlinerNo.45", {"Anton", "Regular", 400, false}},
        {"JMHEspinosa-Bold", {"Cinzel", "Bold", 700, false}},
        {"JMHEspinosaOrnaments-Regular", {"Cinzel Decorative", "Regular", 400, false}},
        {"JMHEspinosa-Regular", {"IM FELL English", "Regular", 400, false}},
        {"LOUDANDCLEARPERSONALUSE", {"Bungee", "Regular", 400, false}},
        {"PlaneCrash", {"Special Elite", "Regular", 400, false}},
        {"SmileandWave", {"Sacramento", "Regular", 400, false}},
        {"WhiteOnBlack", {"Staatliches", "Regular", 400, false}},
        {"Bigdey-Demo", {"Lobster", "Regular", 400, false}},
        {"BlackRotiesRegular", {"Caveat Brush", "Regular", 400, false}},
        {"ClasicalderibbonRegular", {"Pinyon Script", "Regular", 400, false}},
        {"HangingLetters", {"Fredericka the Great", "Regular", 400, false}},
        {"GiddyupStd", {"Rye", "Regular", 400, false}},
        {"GrandHotel-Regular", {"Grand Hotel", "Regular", 400, false}},
        {"KodinahDiaryRegular", {"Indie Flower", "Regular", 400, false}},
        {"Sandwich", {"Chewy", "Regular", 400, false}},
        {"APompadourDisplaySample", {"Abril Fatface", "Regular", 400, false}},
        {"ActionManShaded-Italic", {"Bungee Shade", "", 400, true}},  // slanted by the renderer
        {"ActionManShaded", {"Bungee Shade", "Regular", 400, false}},
        {"AlfaSlabOne-Regular", {"Alfa Slab One", "Regular", 400, false}},
        {"Algerian", {"Cinzel Decorative Black", "Regular", 400, false}},
        {"AlpacaScarlettDemo", {"Tangerine", "Bold", 700, false}},
        {"AlpacaSolidify", {"Titan One", "Regular", 400, false}},
        {"AlphaEcho", {"Saira Stencil One", "Regular", 400, false}},
        {"Alstoria-Regular", {"Marcellus", "Regular", 400, false}},
        {"AmericanCaptain", {"Fjalla One", "Regular", 400, false}},
        {"AzonixRegular", {"Michroma", "Regular", 400, false}},
        {"Bauhaus93", {"Righteous", "Regular", 400, false}},
        {"BebasNeueBold", {"Bebas Neue", "Bold", 700, false}},
        {"BebasNeue-Regular", {"Bebas Neue", "Regular", 400, false}},
        {"Blackout-Midnight", {"Rubik Mono One", "Regular", 400, false}},
        {"CallOfOpsDuty", {"Black Ops One", "Regular", 400, false}},
        {"Catamaran-Regular", {"Catamaran", "Regular", 400, false}},
        {"CharlieZonk", {"Gochi Hand", "Regular", 400, false}},
        {"CiclopeBlack-Black", {"Archivo Black", "Regular", 400, false}},
        {"CocoBikeR", {"Sniglet", "ExtraBold", 700, false}},
        {"DunkinSans-BoldItalic", {"Nunito Black", "Italic", 400, true}},
        {"DunkinSans-Bold", {"Nunito Black", "Regular", 400, false}},
        {"DunkinSans-Italic", {"Nunito", "Bold Italic", 700, true}},
        {"DunkinSans", {"Nunito", "Bold", 700, false}},
        {"EarthOrbiterSuper-Italic", {"Exo 2 Black", "Italic", 400, true}},
        {"ElephantGunAcademy", {"Graduate", "Regular", 400, false}},
        {"ElephantGunAcademyItalic", {"Graduate", "", 400, true}},  // slanted by the renderer
        {"FascinateInline-Regular", {"Fascinate Inline", "Regular", 400, false}},
        {"FastHand", {"Covered By Your Grace", "Regular", 400, false}},
        {"FranchiseFilled-Regular", {"League Gothic", "Regular", 400, false}},
        {"HarlowSolid", {"Lobster Two", "Bold Italic", 700, true}},
        {"Limelight-Regular", {"Limelight", "Regular", 400, false}},
        {"moonbeam-Regular", {"Berkshire Swash", "Regular", 400, false}},
        {"NexaSlabBoldFREE", {"Zilla Slab", "Bold", 700, false}},
        {"NovaSOLID-SOLID", {"Nova Round", "Book", 400, false}},
        {"QuantumRegular", {"Orbitron", "Bold", 700, false}},
    };
    return table;
}

}  // namespace glint::kit
