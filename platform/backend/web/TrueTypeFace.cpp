/*
 * Reads a TrueType file through stb_truetype and answers three kinds of question: text measures,
 * glyph pixels and a trimmed copy of the file. load() must succeed first; until then unitsPerEm is
 * 0 and the measuring and drawing methods give empty or false results. Measures are computed with
 * integers at a large reference size and only then scaled to the wanted one, while boxes and
 * bitmaps are made by stb_truetype directly at the wanted size.
 */
#include "backend/web/TrueTypeFace.h"

#include <algorithm>
#include <cmath>

#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace kite {

namespace {

// The desktop takes its measures from each face opened at this many pixels
// without hinting, rounded up to whole pixels, then divides them down.
constexpr long referenceSize = 2048;

// FreeType's fixed-point steps (16.16 scales, 26.6 pixels), which decide the
// desktop's rounding.
long mulFix(long a, long b)
{
    // Working on magnitudes rounds halves away from zero on both sides: 3 times 0x8000 (one half)
    // gives 2, and -3 gives -2. Shifting a negative product would round the two differently.
    const bool negative = (a < 0) != (b < 0);
    const auto c = static_cast<long>(
        (static_cast<unsigned long long>(std::labs(a)) * static_cast<unsigned long long>(std::labs(b)) +
         0x8000u) >>
        16);
    return negative ? -c : c;
}

long divFix(long a, long b)
{
    // The quotient is in 16.16, rounded to nearest by adding b / 2. Both arguments must be
    // positive, b not zero: for 1000 units per em, 131072 / 1000 becomes 8589935, which is
    // 131.072.
    const auto q = static_cast<long>(
        ((static_cast<unsigned long long>(a) << 16) + static_cast<unsigned long long>(b) / 2) /
        static_cast<unsigned long long>(b));
    return q;
}

long ceilPixels(long x)
{
    // Rounds 26.6 values towards positive infinity: 64 gives 1, 65 gives 2, and -65 gives -1.
    return ((x + 63) & -64) / 64;
}

// Composite glyph flags (the 'glyf' table).
constexpr unsigned argsAreWords = 0x0001;
constexpr unsigned haveScale = 0x0008;
constexpr unsigned moreComponents = 0x0020;
constexpr unsigned haveXYScale = 0x0040;
constexpr unsigned haveTwoByTwo = 0x0080;
constexpr unsigned useMyMetrics = 0x0200;

}  // namespace

// Wraps the stb_truetype state so that the header needs only a forward declaration.
struct TrueTypeFace::Info {
    stbtt_fontinfo font{};
};

TrueTypeFace::TrueTypeFace() : info(std::make_unique<Info>()) {}
// Defined here because unique_ptr can delete Info only where the type is complete.
TrueTypeFace::~TrueTypeFace() = default;

bool TrueTypeFace::load(std::vector<std::uint8_t> data)
{
    // stb_truetype keeps a pointer into this buffer rather than a copy, so the bytes must stay
    // unchanged for as long as the font is used.
    bytes = std::move(data);
    if (bytes.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info->font, bytes.data(), offset)) return false;
    if (!info->font.head || !info->font.hhea) return false;
    unitsPerEm = ttUSHORT(info->font.data + info->font.head + 18);
    return unitsPerEm > 0;
}

std::vector<std::uint8_t> TrueTypeFace::copyForBrowser() const
{
    std::vector<std::uint8_t> out = bytes;
    auto read32 = [](const std::uint8_t* p) {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    };
    if (out.size() < 12 || read32(out.data()) == 0x74746366u) return out;  // a collection stays as it is
    const int tables = (out[4] << 8) | out[5];
    // The directory is a 12-byte header and 16 bytes for each table; a file too short to hold it
    // is returned unchanged.
    if (out.size() < 12 + 16 * static_cast<std::size_t>(tables)) return out;
    // The kept records move up in the directory; the tables stay where they
    // are, so their offsets hold.
    int kept = 0;
    for (int i = 0; i < tables; ++i) {
        const std::uint8_t* record = bytes.data() + 12 + 16 * i;
        // A record holds tag, checksum, offset and length, four bytes each, so the length is at
        // 12.
        const bool unused =
            read32(record + 12) == 0 || (record[0] == 'T' && record[1] == 'S' && record[2] == 'I');
        if (unused) continue;
        std::copy(record, record + 16, out.begin() + 12 + 16 * kept);
        ++kept;
    }
    std::fill(out.begin() + 12 + 16 * kept, out.begin() + 12 + 16 * tables, 0);
    // The header also carries search values derived from the table count, which must match the new
    // count. With 11 tables kept, power is 8 and log2 is 3, so the fields become 128, 3 and 176 -
    // 128 = 48.
    int power = 1, log2 = 0;
    while (power * 2 <= kept) {
        power *= 2;
        ++log2;
    }
    auto put16 = [&out](std::size_t at, int value) {
        out[at] = static_cast<std::uint8_t>(value >> 8);
        out[at + 1] = static_cast<std::uint8_t>(value);
    };
    put16(4, kept);
    put16(6, power * 16);
    put16(8, log2);
    put16(10, kept * 16 - power * 16);
    return out;
}

bool TrueTypeFace::hasGlyph(char32_t codepoint) const
{
    // Glyph 0 is the missing-glyph box, so index 0 means the face lacks the character.
    return unitsPerEm > 0 && stbtt_FindGlyphIndex(&info->font, static_cast<int>(codepoint)) != 0;
}

FontMetrics TrueTypeFace::getMetrics(float pixelSize) const
{
    if (unitsPerEm <= 0) return {};
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info->font, &ascent, &descent, &lineGap);
    // The scale takes font units to 26.6 pixels at the reference size. With 1000 units per em an
    // ascent of 800 becomes 104858, rounds up to 1639 pixels, and at 32 pixels yields 1639 / 64 =
    // 25.61.
    const long scale = divFix(referenceSize * 64, unitsPerEm);
    const long up = ceilPixels(mulFix(ascent, scale));
    // The descent is negative below the baseline, so rounding up moves it towards zero: -409.6
    // becomes -409, returned as a positive distance.
    const long down = ceilPixels(mulFix(descent, scale));
    const long skip = ceilPixels(mulFix(ascent - descent + lineGap, scale));
    const float k = pixelSize / static_cast<float>(referenceSize);
    return FontMetrics{static_cast<float>(up) * k, static_cast<float>(-down) * k,
                       static_cast<float>(skip) * k};
}

int TrueTypeFace::advanceUnits(int glyph, int depth) const
{
    // A composite glyph may take its metrics from one of its parts.
    const int at = depth < 8 ? stbtt__GetGlyfOffset(&info->font, glyph) : -1;
    // A negative contour count marks a composite glyph, whose part records follow the 10-byte
    // header. The depth limit above ends a chain of parts that refer to each other; the glyph's
    // own advance is then used.
    if (at >= 0 && ttSHORT(info->font.data + at) < 0) {
        stbtt_uint8* p = info->font.data + at + 10;
        unsigned flags = moreComponents;
        while (flags & moreComponents) {
            flags = ttUSHORT(p);
            const int part = ttUSHORT(p + 2);
            if (flags & useMyMetrics) return advanceUnits(part, depth + 1);
            // Records vary in length: flags and index take 4 bytes, the two arguments 2 or 4, and
            // the optional transform 2, 4 or 8. A wrong step would read the next flags from the
            // middle of a record.
            p += 4 + ((flags & argsAreWords) ? 4 : 2);
            if (flags & haveScale)
                p += 2;
            else if (flags & haveXYScale)
                p += 4;
            else if (flags & haveTwoByTwo)
                p += 8;
        }
    }
    int advance = 0;
    stbtt_GetGlyphHMetrics(&info->font, glyph, &advance, nullptr);
    return advance;
}

float TrueTypeFace::getAdvance(float pixelSize, char32_t codepoint) const
{
    if (unitsPerEm <= 0) return 0;
    const int glyph = stbtt_FindGlyphIndex(&info->font, static_cast<int>(codepoint));
    const long scale = divFix(referenceSize * 64, unitsPerEm);
    // The advance runs between two points scaled one by one: the origin
    // (the outline's left edge less the bearing) and the origin plus the
    // advance width.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_GetGlyphBox(&info->font, glyph, &x0, &y0, &x1, &y1)) x0 = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info->font, glyph, nullptr, &bearing);
    const int width = advanceUnits(glyph, 0);
    const long origin = x0 - bearing;
    // Rounding the two ends separately can differ by one 26.6 step from scaling the width alone,
    // and rounding up can turn that step into a whole reference pixel.
    const long advance = ceilPixels(mulFix(origin + width, scale) - mulFix(origin, scale));
    return static_cast<float>(advance) * pixelSize / static_cast<float>(referenceSize);
}

bool TrueTypeFace::getPixelBox(float pixelSize, char32_t codepoint, int& x0, int& y0, int& x1, int& y1) const
{
    if (unitsPerEm <= 0 || pixelSize <= 0) return false;
    const int glyph = stbtt_FindGlyphIndex(&info->font, static_cast<int>(codepoint));
    if (stbtt_IsGlyphEmpty(&info->font, glyph)) return false;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info->font, pixelSize);
    stbtt_GetGlyphBitmapBox(&info->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
    return x1 > x0 && y1 > y0;
}

bool TrueTypeFace::render(float pixelSize, char32_t codepoint, GlyphImage& out) const
{
    out = GlyphImage{};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A glyph without ink, such as a space, is a success with an empty image; only a face that is
    // not loaded fails.
    if (!getPixelBox(pixelSize, codepoint, x0, y0, x1, y1)) return unitsPerEm > 0;
    const int glyph = stbtt_FindGlyphIndex(&info->font, static_cast<int>(codepoint));
    const float scale = stbtt_ScaleForMappingEmToPixels(&info->font, pixelSize);
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.left = x0;
    // y runs down in the box and top counts up from the baseline: y0 = -12 and y1 = 3 give top 12
    // and height 15.
    out.top = -y0;
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    // The scale must be the one getPixelBox() used, or the glyph would not fit the buffer. Rows
    // are packed, one byte a pixel, so the stride equals the width.
    stbtt_MakeGlyphBitmap(&info->font, out.coverage.data(), out.width, out.height, out.width, scale, scale,
                          glyph);
    return true;
}

}  // namespace kite
