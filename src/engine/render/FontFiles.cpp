/*
 * Turns a ranked list of families into the paths of a regular and a bold font file. Find puts each
 * family to match in turn and, as fontconfig may answer with another family, lets ofFamily decide
 * whether the answer counts. The first that does goes to choose, which looks up the bold; when
 * none does, the answer for sans-serif is taken whatever its family. Lookups share one
 * configuration, which Find checks before the first of them.
 */
#include "engine/render/FontFiles.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <memory>

#include "engine/io/Log.h"

namespace engine {

namespace {

// A configuration of our own, let go at exit: fontconfig's default one is never freed.
FcConfig* config() {
    // Built on the first call. A null result is kept as well, so a failed load is not tried again.
    static const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> own(FcInitLoadConfigAndFonts(),
                                                                           &FcConfigDestroy);
    return own.get();
}

struct Match {
    std::string file, family, style;
    int weight = 0;
};

// Fontconfig always answers with some face; whether it is of the family asked for is ours to check.
Match match(const std::string& family, int weight) {
    Match out;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch: this one applies the configuration's rules,
    // the next fills in what the pattern still leaves unset.
    FcConfigSubstitute(config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return out;
    FcChar8* text = nullptr;
    // The text belongs to `found`, so it is copied out before that pattern is destroyed.
    if (FcPatternGetString(found, FC_FILE, 0, &text) == FcResultMatch) out.file = reinterpret_cast<char*>(text);
    // A face has its family in several languages; the first is the one to show.
    if (FcPatternGetString(found, FC_FAMILY, 0, &text) == FcResultMatch) out.family = reinterpret_cast<char*>(text);
    // A name equal but for case gives way to the caller's spelling, so ofFamily accepts a face
    // whose first name is in another language.
    for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &text) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<char*>(text), family.c_str()) == 0) out.family = family;
    if (FcPatternGetString(found, FC_STYLE, 0, &text) == FcResultMatch) out.style = reinterpret_cast<char*>(text);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &out.weight);
    FcPatternDestroy(found);
    return out;
}

bool ofFamily(const Match& m, const std::string& family) {
    return !m.file.empty() && strcasecmp(m.family.c_str(), family.c_str()) == 0;
}

FontFiles choose(const Match& regular, const std::string& family) {
    FontFiles f;
    f.regular = regular.file;
    f.name = regular.family + " " + regular.style;
    const Match bold = match(family, FC_WEIGHT_BOLD);
    // The bold request can come back as a lighter face of the same family: a medium one (100) is
    // below demibold (180), so the regular file serves for both.
    const bool hasBold = ofFamily(bold, regular.family) && bold.weight >= FC_WEIGHT_DEMIBOLD;
    f.bold = hasBold ? bold.file : regular.file;
    Log::Info("Text: " + f.name + " (" + f.regular + "), bold " +
              (hasBold ? bold.family + " " + bold.style + " (" + bold.file + ")"
                       : std::string("drawn from the regular face")));
    return f;
}

}  // namespace

const std::vector<FontFace>& FontFiles::Preferred() {
    static const std::vector<FontFace> faces = {
        {"Comfortaa", FC_WEIGHT_REGULAR}, {"Quicksand", FC_WEIGHT_MEDIUM}, {"DejaVu Sans", FC_WEIGHT_REGULAR}};
    return faces;
}

FontFiles FontFiles::Find(const std::vector<FontFace>& wanted) {
    if (!config()) {
        Log::Error("Text: fontconfig could not read its configuration");
        return {};
    }
    for (const FontFace& face : wanted)
        if (Match m = match(face.family, face.regularWeight); ofFamily(m, face.family)) return choose(m, face.family);
    const Match any = match("sans-serif", FC_WEIGHT_REGULAR);
    if (any.file.empty()) {
        Log::Error("Text: no font found (install fonts-comfortaa or fonts-dejavu-core)");
        return {};
    }
    std::string asked;
    for (const FontFace& face : wanted) asked += (asked.empty() ? "" : ", ") + face.family;
    Log::Error("Text: none of " + asked + " is installed; the system's sans face stands in");
    // The face's real family is passed, not the alias, so that the bold is sought in the same
    // family.
    return choose(any, any.family);
}

}  // namespace engine
