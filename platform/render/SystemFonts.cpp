#include "render/SystemFonts.h"

#include <cstdlib>
#include <unordered_map>

#include "core/Log.h"

#if KITE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kite {

namespace {

#if KITE_HAVE_FONTCONFIG
bool endsWith(const std::string& s, const char* tail)
{
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The system's font list, read on first need (most titles never need it)
// and let go at the process's end.
FcConfig* fontList()
{
    static FcConfig* config = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FcInit()) {
            config = FcConfigGetCurrent();
            std::atexit(FcFini);
        }
        if (!config)
            KITE_LOG_WARNING(
                "Fonts: cannot read the system's font list; scripts without a bundled face stay blank");
    }
    return config;
}

bool usableFile(FcPattern* font, std::string& file)
{
    FcChar8* path = nullptr;
    int index = 0;
    // A file of one face (or its first), of a kind the rasteriser opens.
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) return false;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index != 0) return false;
    file = reinterpret_cast<const char*>(path);
    return endsWith(file, ".ttf") || endsWith(file, ".otf") || endsWith(file, ".TTF") ||
           endsWith(file, ".OTF");
}

// Of the faces that have the character, in fontconfig's order of preference
// for a regular sans-serif, the one that has most of the characters around
// it (its block of 128), so a word keeps one face: a face made for the
// script rather than one that borrowed a few of its letters.
std::string lookUp(char32_t c)
{
    FcConfig* config = fontList();
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    std::string best;
    int bestCover = 0;
    const char32_t block = c & ~char32_t{0x7F};
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* has = nullptr;
        std::string file;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c) ||
            !usableFile(font, file))
            continue;
        int cover = 0;
        for (char32_t k = block; k < block + 0x80; ++k) cover += FcCharSetHasChar(has, k) ? 1 : 0;
        if (cover > bestCover) {
            bestCover = cover;
            best = file;
        }
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return best;
}
#endif

}  // namespace

std::string systemFontFileFor(char32_t c)
{
#if KITE_HAVE_FONTCONFIG
    static std::unordered_map<char32_t, std::string> answers;
    auto known = answers.find(c);
    if (known != answers.end()) return known->second;
    return answers[c] = lookUp(c);
#else
    (void)c;
    return {};
#endif
}

}  // namespace kite
