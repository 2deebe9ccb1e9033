/*
 * Supplies fixed string lists, each held in a function-local static and handed out by const
 * reference, so callers share one copy and no call after the first builds anything. The font names
 * and the sample words are parallel lists matched by row number alone. Adding, removing or moving
 * a font therefore means making the same change to the samples, or later rows show another font's
 * word.
 */
#include "imaging/TextTables.h"

namespace glint::imaging {

// Seventeen lines of four names, rows 0 to 67. The order matters beyond this list, because
// textFontSamples() repeats its words by position and not by name.
const QStringList& textFontNames() {
    static const QStringList t = {
    "Helvetica Neue", "CharmingStrangulation", "Mont-HeavyDEMO", "Shedaytia",
    "Sunshine", "Undella", "Rubik-Bold", "WatermelonScriptDemo",
    "BudmoJiggler-Regular", "HemondalisaRegular", "KURTISBLOW", "SunsetBoulevard",
    "yorkwhiteletter", "Amandita", "BlessedScript", "Boulevard",
    "HeadlinerNo.45", "JMHEspinosa-Bold", "JMHEspinosaOrnaments-Regular", "JMHEspinosa-Regular",
    "LOUDANDCLEARPERSONALUSE", "PlaneCrash", "SmileandWave", "WhiteOnBlack",
    "Bigdey-Demo", "BlackRotiesRegular", "ClasicalderibbonRegular", "HangingLetters",
    "GiddyupStd", "GrandHotel-Regular", "KodinahDiaryRegular", "Sandwich",
    "APompadourDisplaySample", "ActionManShaded-Italic", "ActionManShaded", "AlfaSlabOne-Regular",
    "Algerian", "AlpacaScarlettDemo", "AlpacaSolidify", "AlphaEcho",
    "Alstoria-Regular", "AmericanCaptain", "AzonixRegular", "Bauhaus93",
    "BebasNeueBold", "BebasNeue-Regular", "Blackout-Midnight", "CallOfOpsDuty",
    "Catamaran-Regular", "CharlieZonk", "CiclopeBlack-Black", "CocoBikeR",
    "DunkinSans-BoldItalic", "DunkinSans-Bold", "DunkinSans-Italic", "DunkinSans",
    "EarthOrbiterSuper-Italic", "ElephantGunAcademy", "ElephantGunAcademyItalic", "FascinateInline-Regular",
    "FastHand", "FranchiseFilled-Regular", "HarlowSolid", "Limelight-Regular",
    "moonbeam-Regular", "NexaSlabBoldFREE", "NovaSOLID-SOLID", "QuantumRegular",    };
    return t;
}

const QStringList& textFontSamples() {
    // 33 words, the same 33 again, then two more.
    static const QStringList t = [] {
        // Some words occur more than once even within these 33, such as "Clarity" at 0 and 13, so
        // a word does not identify its font.
        const QStringList words = {
        "Clarity", "Creative", "Happy", "Delight", "Making", "Excite",
        "Golden", "Enjoy", "Disco", "Growth", "Love", "Faith",
        "Believe", "Clarity", "Colorful", "Enjoy", "Energetic", "Confidence",
        "Inspire", "Cheerful", "Change", "Sweet", "Improve", "Accept",
        "Dream", "Fair", "Grateful", "Expressive", "Sweet", "Humble",
        "Healthy", "Profit", "Chaired",        };
        // Doubling gives rows 0 to 65, and the two words added next fill 66 and 67, which makes
        // 68, one for each font. Row 35, for example, is words[35 - 33], "Happy", and belongs to
        // "AlfaSlabOne-Regular".
        QStringList samples = words + words;
        samples << "Change" << "Enjoy";
        return samples;
    }();
    return t;
}

// Row 0 is not a colour, so hex parsing must start at row 1. Some colours are repeated: "602437"
// stands at rows 107 and 108, and a search by value finds just the first, so a selection has to be
// remembered by row.
const QStringList& textColorPalette() {
    static const QStringList t = {
        "color-wheel",
    "ffcbf2", "f3c4fb", "ecbcfd", "e5b3fe", "e2afff", "deaaff", "d8bbff", "d0d1ff", "c8e7ff", "c0fdff",
    "eccaff", "e2c6ff", "d8c2ff", "cebeff", "c4baff", "b9b5ff", "afb1ff", "a5adff", "9ba9ff", "fae0e4",
    "f7cad0", "f9bec7", "fbb1bd", "ff99ac", "ff85a1", "ff7096", "ff5c8a", "ff477e", "ff0a54", "e9f5db",
    "cfe1b9", "b5c99a", "97a97c", "87986a", "718355", "a9d6e5", "89c2d9", "61a5c2", "468faf", "2c7da0",
    "2a6f97", "014f86", "01497c", "013a63", "012a4a", "e8d1c5", "eddcd2", "fff1e6", "f0efeb", "eeddd3",
    "edede8", "ccff33", "9ef01a", "70e000", "38b000", "008000", "007200", "006400", "004b23", "eddcd2",
    "fff1e6", "fde2e4", "fad2e1", "c5dedd", "dbe7e4", "f0efeb", "d6e2e9", "bcd4e6", "99c1de", "ffea00",
    "ffdd00", "ffd000", "ffc300", "ffb700", "ffaa00", "ffa200", "ff9500", "ff8800", "ff7b00", "ad2831",
    "800e13", "640d14", "38040e", "250902", "ffe169", "fad643", "edc531", "dbb42c", "c9a227", "b69121",
    "a47e1b", "926c15", "805b10", "76520e", "ecf39e", "90a955", "4f772d", "31572c", "132a13", "ffe0e9",
    "ffc2d4", "ff9ebb", "ff7aa2", "e05780", "b9375e", "8a2846", "602437", "602437", "ffe3e0", "fbc3bc",
    "f7a399", "f38375", "f7a399", "f38375", "ef6351", "c4fff9", "9ceaef", "68d8d6", "3dccc7", "07beb8",
    "add7f6", "87bfff", "3f8efc", "2667ff", "3b28cc", "f8f9fa", "e9ecef", "dee2e6", "ced4da", "adb5bd",
    "6c757d", "495057", "343a40", "212529",    };
    return t;
}

}  // namespace glint::imaging
