/*
 * Turns a font name into a chain of faces and answers, per character, which face draws it, how
 * wide it is and what its bitmap looks like. A caller first gets a chain index from chainFor,
 * passes it to fontFor for each character, then hands the resulting face to the measuring and
 * bitmap methods, or shapes a whole run and fetches its glyphs by id. Answers from the rasteriser
 * are kept in maps, failures included; shaped runs are the exception. Methods that ask the
 * rasteriser go through ready() first, which empties the maps when the rasteriser has changed, so
 * chain indices, face ids and returned pointers last only until then.
 */
#include "render/GlyphCache.h"

#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "render/SystemFonts.h"
#include "store/FileUtils.h"

namespace kite {

namespace {

// Only the warning in chainFor reads this; the face gets into a chain by standing first in
// fallbackFiles, so the two must name the same file.
constexpr const char* defaultFontFile = "fonts/LiberationSans-Regular.ttf";

// The system font names the app uses, and the bundled faces with the same
// metrics that stand in for them.
struct SystemFont {
    const char* name;
    const char* file;
};
constexpr SystemFont systemFonts[] = {
    {"Arial", "fonts/LiberationSans-Regular.ttf"},
    {"Arial-BoldMT", "fonts/LiberationSans-Bold.ttf"},
    {"Arial-ItalicMT", "fonts/LiberationSans-Italic.ttf"},
};

// Faces tried after the label's own, in order: Latin, Greek and Cyrillic;
// Chinese and Japanese; Hangul; then one face per script that needs its
// own shapes, and colour emoji.
constexpr const char* fallbackFiles[] = {
    "fonts/LiberationSans-Regular.ttf",  "fonts/DroidSansFallback.ttf",
    "fonts/NanumGothic.ttf",             "fonts/NotoSansArabic-Regular.ttf",
    "fonts/NotoSansHebrew-Regular.ttf",  "fonts/NotoSansDevanagari-Regular.ttf",
    "fonts/NotoSansThai-Regular.ttf",    "fonts/NotoColorEmoji.ttf",
};

// Scripts whose characters other faces may have without the shapes they
// need (joining, vowel signs) go to their own face first, and so do emoji
// (the text faces have plain shapes for some of them).
struct ScriptFace {
    char32_t first, last;
    const char* file;
};
// Both ends of a range are included. Each file here must also be in fallbackFiles, because fontFor
// looks only among faces already opened and chainFor is what opens them.
constexpr ScriptFace scriptFaces[] = {
    {0x0590, 0x05FF, "fonts/NotoSansHebrew-Regular.ttf"},
    {0xFB1D, 0xFB4F, "fonts/NotoSansHebrew-Regular.ttf"},
    {0x0600, 0x08FF, "fonts/NotoSansArabic-Regular.ttf"},
    {0xFB50, 0xFDFF, "fonts/NotoSansArabic-Regular.ttf"},
    {0xFE70, 0xFEFF, "fonts/NotoSansArabic-Regular.ttf"},
    {0x0900, 0x097F, "fonts/NotoSansDevanagari-Regular.ttf"},
    {0xA8E0, 0xA8FF, "fonts/NotoSansDevanagari-Regular.ttf"},
    {0x0E00, 0x0E7F, "fonts/NotoSansThai-Regular.ttf"},
    {0x1F000, 0x1FAFF, "fonts/NotoColorEmoji.ttf"},
    {0x2600, 0x27BF, "fonts/NotoColorEmoji.ttf"},
};

// Where Debian's font packages put the same faces, for a tree whose fonts/
// folder is not filled yet.
struct SystemCopy {
    const char* bundled;
    const char* installed;
};
// The bundled names are compared as whole strings in locate, so they must be spelled exactly as in
// the tables above.
constexpr SystemCopy systemCopies[] = {
    {"fonts/LiberationSans-Regular.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
    {"fonts/LiberationSans-Bold.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
    {"fonts/LiberationSans-Italic.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf"},
    {"fonts/DroidSansFallback.ttf", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
    {"fonts/NanumGothic.ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
    {"fonts/NotoSansArabic-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
    {"fonts/NotoSansHebrew-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf"},
    {"fonts/NotoSansDevanagari-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"},
    {"fonts/NotoSansThai-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"},
    {"fonts/NotoColorEmoji.ttf", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
};

// Face in the high 32 bits, character in the low: face 3 with 'A' (0x41) gives 0x300000041.
// Callers turn away negative faces first.
std::uint64_t glyphKey(FontId font, char32_t c)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(font)) << 32) | c;
}

// Bitmaps are kept per size in steps of 1/8 pixel.
std::uint64_t imageKey(FontId font, float pixelSize, char32_t c)
{
    // A size of 12.3 gives 98.4, rounded to 98 eighths, and 12.2 gives 97.6, also 98, so both
    // share one bitmap. The 22 bits kept here sit just above the 21 bits of the character field.
    auto eighths = static_cast<std::uint64_t>(std::lround(pixelSize * 8.0f)) & 0x3FFFFF;
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(font) & 0xFFFF) << 48) | (eighths << 21) |
           (c & 0x1FFFFF);
}

// Enough for every glyph of a busy screen at two sizes; past it the cache
// starts again rather than grow without end.
constexpr std::size_t maxImageBytes = 64u << 20;

}  // namespace

GlyphCache* GlyphCache::getInstance()
{
    static GlyphCache cache;
    return &cache;
}

// Must run before anything touches `rasterizer` or trusts a kept face id. False means there is no
// rasteriser, and callers then return their empty answer.
bool GlyphCache::ready()
{
    FontRasterizer* current = FontRasterizer::getInstance();
    if (current != rasterizer) {
        // Font ids belong to the rasteriser that gave them.
        clear();
        rasterizer = current;
    }
    return rasterizer != nullptr;
}

// chains and chainChoice share their indices and so are emptied together. An index given out
// earlier is then out of range, or names whichever chain is built next in that place, so callers
// must ask chainFor again.
void GlyphCache::clear()
{
    chainsByName.clear();
    chains.clear();
    chainChoice.clear();
    fontsByFile.clear();
    filesByFont.clear();
    advances.clear();
    provided.clear();
    fontMetrics.clear();
    images.clear();
    imageBytes = 0;
}

std::string GlyphCache::locate(const std::string& file) const
{
    // The bundled copy wins; the installed one is a second try, for listed faces only. An empty
    // result means not found.
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (!full.empty()) return full;
    for (const auto& copy : systemCopies) {
        if (file == copy.bundled) return FileUtils::getInstance()->fullPathForFilename(copy.installed);
    }
    return {};
}

// Uses `rasterizer` unchecked, so callers must have passed ready(). A failure is kept as -1, which
// saves searching the disk again for the same name until clear().
FontId GlyphCache::openByName(const std::string& file)
{
    auto it = fontsByFile.find(file);
    if (it != fontsByFile.end()) return it->second;
    std::string full = locate(file);
    FontId id = full.empty() ? -1 : rasterizer->openFont(full);
    fontsByFile[file] = id;
    if (id >= 0) filesByFont[id] = file;
    return id;
}

int GlyphCache::chainFor(const std::string& fontName)
{
    if (!ready()) return -1;
    auto known = chainsByName.find(fontName);
    if (known != chainsByName.end()) return known->second;

    // A name missing from systemFonts is taken as a font file's own path.
    std::string file = fontName;
    for (const auto& system : systemFonts) {
        if (fontName == system.name) file = system.file;
    }
    std::vector<FontId> faces;
    FontId own = openByName(file);
    if (own >= 0) {
        faces.push_back(own);
    } else {
        KITE_LOG_WARNING("Label: font %s not found or not a font; using %s instead", fontName.c_str(),
                         defaultFontFile);
    }
    for (const char* fallback : fallbackFiles) {
        FontId id = openByName(fallback);
        bool present = false;
        // "Arial" already opened the first fallback file as its own face, so that id is skipped
        // here; "Arial-BoldMT" keeps its bold face first and gets the regular one second.
        for (FontId f : faces) present = present || f == id;
        if (id >= 0 && !present) faces.push_back(id);
    }
    int index = -1;
    if (!faces.empty()) {
        index = static_cast<int>(chains.size());
        chains.push_back(std::move(faces));
        // Grows in step with chains, since fontFor uses one index for both.
        chainChoice.emplace_back();
    } else {
        KITE_LOG_ERROR("Label: no font can be opened (%s, or the bundled fonts); text stays invisible",
                       fontName.c_str());
    }
    // Stored even when -1, so a bad name is searched for and logged once until the next clear().
    chainsByName[fontName] = index;
    return index;
}

FontId GlyphCache::primaryFont(int chain) const
{
    if (chain < 0 || chain >= static_cast<int>(chains.size())) return -1;
    // front() needs a face to be there: chainFor never stores an empty chain.
    return chains[chain].front();
}

bool GlyphCache::hasGlyph(FontId font, char32_t codepoint)
{
    if (!ready() || font < 0) return false;
    auto key = glyphKey(font, codepoint);
    auto it = provided.find(key);
    if (it != provided.end()) return it->second;
    bool has = rasterizer->hasGlyph(font, codepoint);
    provided[key] = has;
    return has;
}

// Tries, in order, the remembered choice, the script's own face, the chain, and an installed
// system face; failing all, the chain's first face stays chosen. The script step comes before the
// label's own font: U+2764 lies in 0x2600 to 0x27BF, so it goes to the emoji face if that has it.
FontId GlyphCache::fontFor(int chain, char32_t codepoint)
{
    if (!ready() || chain < 0 || chain >= static_cast<int>(chains.size())) return -1;
    auto& choice = chainChoice[chain];
    auto it = choice.find(codepoint);
    if (it != choice.end()) return it->second;
    FontId chosen = chains[chain].front();
    for (const ScriptFace& script : scriptFaces) {
        if (codepoint < script.first || codepoint > script.last) continue;
        auto known = fontsByFile.find(script.file);
        if (known != fontsByFile.end() && known->second >= 0 && hasGlyph(known->second, codepoint)) {
            choice[codepoint] = known->second;
            return known->second;
        }
    }
    bool found = false;
    for (FontId font : chains[chain]) {
        if (hasGlyph(font, codepoint)) {
            chosen = font;
            found = true;
            break;
        }
    }
    // A script none of the bundled faces has: an installed face that has it,
    // rather than empty boxes. Spaces and controls never ask.
    if (!found && codepoint > 0x7F) {
        const std::string file = systemFontFileFor(codepoint);
        const FontId system = file.empty() ? -1 : openByName(file);
        // The rasteriser has the last word on whether the glyph is there. The face is not added to
        // the chain; only this character's choice remembers it.
        if (system >= 0 && hasGlyph(system, codepoint)) chosen = system;
    }
    choice[codepoint] = chosen;
    return chosen;
}

float GlyphCache::advance(FontId font, char32_t codepoint)
{
    if (!ready() || font < 0) return 0;
    auto key = glyphKey(font, codepoint);
    auto it = advances.find(key);
    if (it != advances.end()) return it->second;
    // Measured at size 1, so one entry serves all sizes: 0.5 here means 12 pixels at size 24.
    float a = rasterizer->getAdvance(font, 1.0f, codepoint);
    advances[key] = a;
    return a;
}

const FontMetrics& GlyphCache::metrics(FontId font)
{
    static const FontMetrics none;
    if (!ready() || font < 0) return none;
    auto it = fontMetrics.find(font);
    if (it != fontMetrics.end()) return it->second;
    // The reference points into the map, whose elements stay put as it grows, so it holds until
    // clear().
    return fontMetrics[font] = rasterizer->getMetrics(font, 1.0f);
}

const GlyphImage* GlyphCache::cachedImage(std::uint64_t key, const std::function<bool(GlyphImage&)>& render)
{
    auto it = images.find(key);
    if (it == images.end()) {
        // Checked before the new bitmap is added, so the total can pass the limit by one image.
        // Emptying the table ends the life of all bitmap pointers given out before, so callers
        // shouldn't hold them across later requests.
        if (imageBytes > maxImageBytes) {
            images.clear();
            imageBytes = 0;
        }
        GlyphImage image;
        // A failed render is stored as a blank image, so it isn't tried again on each draw.
        if (!render(image)) image = GlyphImage{};
        imageBytes += image.coverage.size() + image.color.size() * 4 + sizeof(GlyphImage);
        it = images.emplace(key, std::move(image)).first;
    }
    // Emptiness is judged by coverage alone; an image with only color filled would come back as
    // null.
    return it->second.coverage.empty() ? nullptr : &it->second;
}

const GlyphImage* GlyphCache::glyph(FontId font, float pixelSize, char32_t codepoint)
{
    if (!ready() || font < 0 || pixelSize <= 0) return nullptr;
    return cachedImage(imageKey(font, pixelSize, codepoint), [&](GlyphImage& image) {
        // Renders at the size rounded as in imageKey (12.3 becomes 12.25); otherwise the bitmap
        // under a shared key would depend on which size was asked for first.
        return rasterizer->renderGlyph(font, std::lround(pixelSize * 8.0f) / 8.0f, codepoint, image);
    });
}

std::vector<ShapedGlyph> GlyphCache::shape(FontId font, const std::u32string& text, std::size_t begin,
                                           std::size_t end, bool rightToLeft)
{
    if (!ready() || font < 0) return {};
    return rasterizer->shape(font, text, begin, end, rightToLeft);
}

const GlyphImage* GlyphCache::shapedGlyph(FontId font, float pixelSize, std::uint32_t glyph)
{
    if (!ready() || font < 0 || pixelSize <= 0) return nullptr;
    // Glyph ids share the bitmap table with characters, told apart by the
    // top bit of the character field (only private-use characters have it).
    return cachedImage(imageKey(font, pixelSize, 0x100000u | (glyph & 0xFFFFF)), [&](GlyphImage& image) {
        // Glyph 0x41 is stored under 0x100041, apart from the character 'A' at 0x41, and rendered
        // with its unchanged id.
        return rasterizer->renderShapedGlyph(font, std::lround(pixelSize * 8.0f) / 8.0f, glyph, image);
    });
}

// Gives the name passed to openByName, not the path locate resolved it to; an id that was never
// opened gives an empty string.
const std::string& GlyphCache::fontFile(FontId font) const
{
    static const std::string none;
    auto it = filesByFont.find(font);
    return it == filesByFont.end() ? none : it->second;
}

}  // namespace kite
