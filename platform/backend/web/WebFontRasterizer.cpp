// WebFontRasterizer: text drawn by the browser. Measures come from the font
// files' own tables (so lines break as on the desktop); glyphs, shaped runs
// and emoji are drawn with a 2D canvas's fillText in the faces registered
// through FontFace. Faces of other scripts are fetched when first needed and
// labels redraw when they arrive.
//
// Sections: the JavaScript side (canvas, FontFace, drawing); opening faces
// and fetching their files; measures; drawing glyphs; shaped runs.

#include "backend/web/WebFontRasterizer.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Log.h"
#include "render/Renderer.h"
#include "render/Utf8.h"
#include "render/WordBreaks.h"
#include "scene/Label.h"
#include "store/FileUtils.h"

namespace {

kite::WebFontRasterizer* current = nullptr;

// Pixels of margin around what is drawn: the browser's anti-aliasing and
// hinting may reach a little past the outline's box.
constexpr int glyphPad = 2;
// Shaped words are measured at this size and divided down.
constexpr float measureSize = 64;

// The bundled faces fetched only when their script is wanted, with the
// characters that call for them.
struct ScriptRange {
    const char* file;
    char32_t first, last;
};
constexpr ScriptRange scriptRanges[] = {
    {"DroidSansFallback", 0x2E80, 0x9FFF},
    {"DroidSansFallback", 0xF900, 0xFAFF},
    {"DroidSansFallback", 0xFE30, 0xFE4F},
    {"DroidSansFallback", 0xFF00, 0xFFEF},
    {"DroidSansFallback", 0x20000, 0x3FFFF},
    {"NanumGothic", 0x1100, 0x11FF},
    {"NanumGothic", 0x3130, 0x318F},
    {"NanumGothic", 0xA960, 0xA97F},
    {"NanumGothic", 0xAC00, 0xD7FF},
    {"NotoSansArabic-Regular", 0x0600, 0x08FF},
    {"NotoSansArabic-Regular", 0xFB50, 0xFDFF},
    {"NotoSansArabic-Regular", 0xFE70, 0xFEFF},
    {"NotoSansHebrew-Regular", 0x0590, 0x05FF},
    {"NotoSansHebrew-Regular", 0xFB1D, 0xFB4F},
    {"NotoSansDevanagari-Regular", 0x0900, 0x097F},
    {"NotoSansDevanagari-Regular", 0xA8E0, 0xA8FF},
    {"NotoSansThai-Regular", 0x0E00, 0x0E7F},
};
// Left to the browser's own emoji font.
constexpr const char* browserEmojiFace = "NotoColorEmoji";

std::string stemOf(const std::string& path)
{
    std::string stem = path.substr(path.find_last_of('/') + 1);
    return stem.substr(0, stem.find_last_of('.'));
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isWordSpace(char32_t c)
{
    return c == ' ' || c == 0xA0 || c == 0x3000;
}

}  // namespace

// The page's answer once a FontFace has loaded (or failed to).
extern "C" EMSCRIPTEN_KEEPALIVE void kite_webFontLoaded(int font, int usable)
{
    if (current) current->faceLoaded(font, usable != 0);
}

// clang-format off
// Registers the bytes as a FontFace of the document: 1 when the browser can
// draw with it at once, 0 when it is still loading (the page calls back),
// -1 when there is no FontFace here at all.
EM_JS(int, kite_registerFontFace, (int font, const char* family, const unsigned char* bytes, int length), {
    if (typeof FontFace === 'undefined' || typeof document === 'undefined' || !document.fonts) return -1;
    var name = UTF8ToString(family);
    var face;
    try {
        face = new FontFace(name, HEAPU8.slice(bytes, bytes + length));
        document.fonts.add(face);
    } catch (e) {
        console.log('Font ' + name + ' cannot be used by the browser: ' + e);
        return -1;
    }
    if (face.status === 'loaded') return 1;
    face.load().then(
        function() { _kite_webFontLoaded(font, 1); },
        function(e) {
            console.log('Font ' + name + ' cannot be used by the browser: ' + e);
            _kite_webFontLoaded(font, 0);
        });
    return 0;
});

// The canvas text is drawn on, set for a family, a size and a direction.
EM_JS(void, kite_textContext, (const char* family, float pixelSize, int rightToLeft), {
    var t = Module.kiteText;
    if (!t) {
        var canvas = document.createElement('canvas');
        canvas.width = 64;
        canvas.height = 64;
        t = Module.kiteText = {canvas : canvas, g : canvas.getContext('2d', {willReadFrequently : true}), font : null};
    }
    var font = pixelSize + 'px ' + JSON.stringify(UTF8ToString(family));
    if (t.font !== font || t.rtl !== rightToLeft) {
        t.g.font = font;
        t.g.direction = rightToLeft ? 'rtl' : 'ltr';
        t.g.textAlign = 'left';
        t.g.textBaseline = 'alphabetic';
        t.g.fillStyle = '#ffffff';
        t.font = font;
        t.rtl = rightToLeft;
    }
});

// Measures UTF-8 text with the context set last: its advance, then how far
// its ink reaches left of the pen, right of it, above and below the
// baseline (five floats).
EM_JS(void, kite_measureText, (const char* text, float* out), {
    var m = Module.kiteText.g.measureText(UTF8ToString(text));
    HEAPF32[out >> 2] = m.width;
    HEAPF32[(out >> 2) + 1] = m.actualBoundingBoxLeft;
    HEAPF32[(out >> 2) + 2] = m.actualBoundingBoxRight;
    HEAPF32[(out >> 2) + 3] = m.actualBoundingBoxAscent;
    HEAPF32[(out >> 2) + 4] = m.actualBoundingBoxDescent;
});

// Draws UTF-8 text with the context set last on a clear area of width x
// height pixels, the pen at (penX, baseline), and copies the pixels out
// (R, G, B, A, not premultiplied).
EM_JS(int, kite_drawText, (const char* text, int width, int height, int penX, int baseline, unsigned char* out), {
    var t = Module.kiteText;
    if (t.canvas.width < width || t.canvas.height < height) {
        t.canvas.width = Math.max(t.canvas.width, width);
        t.canvas.height = Math.max(t.canvas.height, height);
        t.font = null;  // a resized canvas forgets its settings
        return -1;
    }
    t.g.clearRect(0, 0, width, height);
    t.g.fillText(UTF8ToString(text), penX, baseline);
    HEAPU8.set(t.g.getImageData(0, 0, width, height).data, out);
    return 1;
});
// clang-format on

namespace kite {

WebFontRasterizer::WebFontRasterizer(Fetch fetcher) : fetch(std::move(fetcher))
{
    current = this;
}

WebFontRasterizer::~WebFontRasterizer()
{
    if (current == this) current = nullptr;
}

WebFontRasterizer::Face* WebFontRasterizer::face(FontId font)
{
    if (font < 0 || font >= static_cast<FontId>(faces.size()) || !faces[font].tables) return nullptr;
    return &faces[font];
}

const WebFontRasterizer::Face* WebFontRasterizer::face(FontId font) const
{
    return const_cast<WebFontRasterizer*>(this)->face(font);
}

FontId WebFontRasterizer::openFont(const std::string& path)
{
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].path == path) return faces[i].tables || faces[i].waiting ? static_cast<FontId>(i) : -1;
    }
    const auto id = static_cast<FontId>(faces.size());
    const std::string stem = stemOf(path);
    faces.push_back(Face{});
    Face& f = faces.back();
    f.path = path;
    if (stem == browserEmojiFace) return -1;
    for (const ScriptRange& r : scriptRanges) {
        if (stem == r.file) f.script.push_back(Range{r.first, r.last});
    }
    if (!f.script.empty() && fetch && !isFile(path)) {
        f.waiting = true;
        return id;
    }
    return read(f, id) ? id : -1;
}

bool WebFontRasterizer::read(Face& f, FontId id)
{
    f.waiting = false;
    auto tables = std::make_unique<TrueTypeFace>();
    if (!tables->load(FileUtils::getInstance()->getData(f.path))) {
        log("WebFontRasterizer: %s is not a font that can be read", f.path.c_str());
        return false;
    }
    f.tables = std::move(tables);
    // A family name per file, readable in the page's tools.
    std::string stem = stemOf(f.path);
    for (char& c : stem) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    }
    f.family = "kite-" + std::to_string(id) + "-" + stem;
    const std::vector<std::uint8_t> bytes = f.tables->copyForBrowser();
    f.browserReady =
        kite_registerFontFace(id, f.family.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 1;
    return true;
}

void WebFontRasterizer::requestFile(FontId id)
{
    Face& f = faces[static_cast<std::size_t>(id)];
    if (f.fetching) return;
    f.fetching = true;
    const bool started = fetch(f.path, [id](bool ok) {
        if (current) current->fileArrived(id, ok);
    });
    // There after all (brought in meanwhile): taken at once, and the labels
    // are laid out again after this frame, not in the middle of a layout.
    if (!started) {
        f.fetching = false;
        if (read(f, id)) emscripten_async_call([](void*) { Label::refreshAll(); }, nullptr, 0);
    }
}

void WebFontRasterizer::fileArrived(FontId id, bool ok)
{
    Face& f = faces[static_cast<std::size_t>(id)];
    f.fetching = false;
    if (!ok || !read(f, id)) {
        // Not asked for again in this run (offline, say).
        f.waiting = false;
        log("WebFontRasterizer: %s did not arrive; its characters show as boxes", f.path.c_str());
        return;
    }
    // Labels laid out without the face take it now.
    Label::refreshAll();
}

void WebFontRasterizer::faceLoaded(FontId font, bool usable)
{
    Face* f = face(font);
    if (!f) return;
    f->browserReady = usable;
    // What was drawn while the face was loading is drawn again by the
    // browser.
    if (usable && f->drewProvisionally) {
        f->drewProvisionally = false;
        Label::refreshAll();
    }
}

std::string WebFontRasterizer::getFamily(FontId font) const
{
    const Face* f = face(font);
    return f ? f->family : std::string();
}

bool WebFontRasterizer::isDrawnByBrowser(FontId font) const
{
    const Face* f = face(font);
    return f && f->browserReady;
}

bool WebFontRasterizer::isWaiting(FontId font) const
{
    return font >= 0 && font < static_cast<FontId>(faces.size()) && faces[font].waiting;
}

bool WebFontRasterizer::hasGlyph(FontId font, char32_t codepoint)
{
    if (const Face* f = face(font)) return f->tables->hasGlyph(codepoint);
    if (isWaiting(font)) {
        // Not here yet: fetched if this is its script, and until it arrives
        // the character comes from the faces after it (or shows as a box).
        for (const Range& r : faces[font].script) {
            if (codepoint >= r.first && codepoint <= r.last) requestFile(font);
        }
    }
    return false;
}

FontMetrics WebFontRasterizer::getMetrics(FontId font, float pixelSize)
{
    const Face* f = face(font);
    return f ? f->tables->getMetrics(pixelSize) : FontMetrics{};
}

float WebFontRasterizer::getAdvance(FontId font, float pixelSize, char32_t codepoint)
{
    const Face* f = face(font);
    return f ? f->tables->getAdvance(pixelSize, codepoint) : 0.0f;
}

bool WebFontRasterizer::renderGlyph(FontId font, float pixelSize, char32_t codepoint, GlyphImage& out)
{
    out = GlyphImage{};
    Face* f = face(font);
    if (!f) return false;
    // The browser would draw a character the face lacks from some other
    // font of its own; the desktop draws the face's missing-glyph box.
    if (!f->browserReady || !f->tables->hasGlyph(codepoint)) {
        if (!f->browserReady) f->drewProvisionally = true;
        return f->tables->render(pixelSize, codepoint, out);
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!f->tables->getPixelBox(pixelSize, codepoint, x0, y0, x1, y1)) return true;  // nothing to draw
    const int width = x1 - x0 + 2 * glyphPad, height = y1 - y0 + 2 * glyphPad;
    std::string text;
    appendUtf8(text, codepoint);
    canvasPixels.resize(static_cast<std::size_t>(width) * height * 4);
    kite_textContext(f->family.c_str(), pixelSize, 0);
    int drawn = kite_drawText(text.c_str(), width, height, glyphPad - x0, glyphPad - y0, canvasPixels.data());
    if (drawn < 0) {
        kite_textContext(f->family.c_str(), pixelSize, 0);
        drawn = kite_drawText(text.c_str(), width, height, glyphPad - x0, glyphPad - y0, canvasPixels.data());
    }
    if (drawn <= 0) return f->tables->render(pixelSize, codepoint, out);
    out.coverage.resize(static_cast<std::size_t>(width) * height);
    bool ink = false;
    for (std::size_t i = 0; i < out.coverage.size(); ++i) {
        out.coverage[i] = canvasPixels[4 * i + 3];
        ink = ink || out.coverage[i] != 0;
    }
    if (!ink) {
        out = GlyphImage{};
        return true;
    }
    out.width = width;
    out.height = height;
    out.left = x0 - glyphPad;
    out.top = glyphPad - y0;
    return true;
}

std::uint32_t WebFontRasterizer::wordId(FontId font, std::u32string text, bool rightToLeft)
{
    auto key = std::make_tuple(font, text, rightToLeft);
    auto known = wordIds.find(key);
    if (known != wordIds.end()) return known->second;
    const auto id = static_cast<std::uint32_t>(words.size());
    words.push_back(Word{font, std::move(text), rightToLeft});
    wordIds.emplace(std::move(key), id);
    return id;
}

std::vector<ShapedGlyph> WebFontRasterizer::shape(FontId font, const std::u32string& text, std::size_t begin,
                                                  std::size_t end, bool rightToLeft)
{
    const Face* f = face(font);
    end = std::min(end, text.size());
    if (!f || begin >= end) return FontRasterizer::shape(font, text, begin, end, rightToLeft);
    // Words and the spaces between them, in the text's order; the browser
    // shapes each word as a whole (joining, marks, emoji sequences).
    // Scripts without spaces are split where the dictionary finds words, so
    // a line can break between them.
    std::vector<ShapedGlyph> glyphs;
    std::vector<std::size_t> wordStarts = dictionaryWordStarts(text.substr(begin, end - begin));
    for (std::size_t& at : wordStarts) at += begin;
    auto startsWord = [&](std::size_t at) { return std::binary_search(wordStarts.begin(), wordStarts.end(), at); };
    kite_textContext(f->family.c_str(), measureSize, rightToLeft ? 1 : 0);
    for (std::size_t i = begin; i < end;) {
        std::size_t j = i + 1;
        if (!isWordSpace(text[i])) {
            while (j < end && !isWordSpace(text[j]) && !startsWord(j)) ++j;
        }
        const std::u32string piece = text.substr(i, j - i);
        std::string utf8;
        for (char32_t c : piece) appendUtf8(utf8, c);
        float measures[5] = {};
        kite_measureText(utf8.c_str(), measures);
        ShapedGlyph g;
        g.glyph = wordId(font, piece, rightToLeft);
        g.cluster = static_cast<std::uint32_t>(i);
        g.advance = measures[0] / measureSize;
        glyphs.push_back(g);
        i = j;
    }
    if (rightToLeft) std::reverse(glyphs.begin(), glyphs.end());
    return glyphs;
}

bool WebFontRasterizer::renderShapedGlyph(FontId font, float pixelSize, std::uint32_t glyph, GlyphImage& out)
{
    out = GlyphImage{};
    const Face* f = face(font);
    if (!f || glyph >= words.size() || words[glyph].font != font) return false;
    const Word& word = words[glyph];
    std::string utf8;
    for (char32_t c : word.text) appendUtf8(utf8, c);
    float m[5] = {};
    kite_textContext(f->family.c_str(), pixelSize, word.rightToLeft ? 1 : 0);
    kite_measureText(utf8.c_str(), m);
    const int left = -static_cast<int>(std::ceil(m[1])) - glyphPad;
    const int right = static_cast<int>(std::ceil(m[2])) + glyphPad;
    const int up = static_cast<int>(std::ceil(m[3])) + glyphPad;
    const int down = static_cast<int>(std::ceil(m[4])) + glyphPad;
    const int width = right - left, height = up + down;
    if (width <= 2 * glyphPad || height <= 2 * glyphPad) return true;  // a space
    canvasPixels.resize(static_cast<std::size_t>(width) * height * 4);
    int drawn = kite_drawText(utf8.c_str(), width, height, -left, up, canvasPixels.data());
    if (drawn < 0) {
        kite_textContext(f->family.c_str(), pixelSize, word.rightToLeft ? 1 : 0);
        drawn = kite_drawText(utf8.c_str(), width, height, -left, up, canvasPixels.data());
    }
    if (drawn <= 0) return false;
    out.width = width;
    out.height = height;
    out.left = left;
    out.top = up;
    out.coverage.resize(static_cast<std::size_t>(width) * height);
    // Text comes out white; anything else is a colour glyph (emoji).
    bool colour = false, ink = false;
    for (std::size_t i = 0; i < out.coverage.size(); ++i) {
        const std::uint8_t* p = canvasPixels.data() + 4 * i;
        out.coverage[i] = p[3];
        ink = ink || p[3] != 0;
        colour = colour || (p[3] > 32 && (p[0] < 224 || p[1] < 224 || p[2] < 224));
    }
    if (!ink) {
        out = GlyphImage{};
        return true;
    }
    if (colour) {
        out.color.resize(out.coverage.size());
        for (std::size_t i = 0; i < out.color.size(); ++i) {
            const std::uint8_t* p = canvasPixels.data() + 4 * i;
            out.color[i] = rgbaPixel(p[0], p[1], p[2], p[3]);
        }
    }
    return true;
}

}  // namespace kite
