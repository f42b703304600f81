#include "backend/sdl/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fcntl.h>
#include <hb.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "render/Renderer.h"

namespace kite {

namespace {

// Measures are taken at this size and divided down: large enough that the
// whole-pixel rounding of SDL_ttf's answers is lost in the division.
constexpr int referenceSize = 2048;
// Bitmap sizes are asked for in eighths of a pixel: SDL_ttf takes whole
// point sizes and whole dots per inch, and 9 dpi makes one point 1/8 pixel.
constexpr unsigned eighthDpi = 9;
// A face keeps a few sizes open (labels use a handful); past that the
// oldest ones are closed.
constexpr std::size_t maxSizesPerFace = 16;

}  // namespace

// SDL_ttf reads a font through an SDL stream, and FreeType reads from it as
// it loads each glyph: from a file, that was a seek and a read (two system
// calls) per glyph, a few milliseconds of a 999-option wheel's labels. From
// the mapped file it is a copy from memory, and the file is mapped once for
// every size opened.
struct SdlFontRasterizer::MappedFile {
    void* data = nullptr;
    std::size_t size = 0;
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile()
    {
        if (data) munmap(data, size);
    }
    static std::shared_ptr<const MappedFile> map(const std::string& path)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat info {};
        void* data = MAP_FAILED;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size < (1 << 30)) {
            data = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        }
        close(fd);
        if (data == MAP_FAILED) return nullptr;
        auto file = std::make_shared<MappedFile>();
        file->data = data;
        file->size = static_cast<std::size_t>(info.st_size);
        return file;
    }
};

TTF_Font* SdlFontRasterizer::openAt(const Face& f, int size, unsigned dpi)
{
    if (f.file) {
        if (SDL_RWops* stream = SDL_RWFromConstMem(f.file->data, static_cast<int>(f.file->size))) {
            TTF_Font* font = dpi ? TTF_OpenFontDPIRW(stream, 1, size, dpi, dpi) : TTF_OpenFontRW(stream, 1, size);
            // Opening copies the tables it keeps (a large font's character
            // map and metrics); the pages it read need not stay counted.
            madvise(f.file->data, f.file->size, MADV_DONTNEED);
            return font;
        }
    }
    return dpi ? TTF_OpenFontDPI(f.path.c_str(), size, dpi, dpi) : TTF_OpenFont(f.path.c_str(), size);
}

SdlFontRasterizer::SdlFontRasterizer()
{
    // TTF_Init counts its callers, so this pairs with the TTF_Quit below.
    ready = TTF_Init() == 0;
    if (!ready) KITE_LOG_ERROR("Fonts: SDL_ttf cannot start (%s); text stays invisible", TTF_GetError());
}

// The order matters: fonts are closed while SDL_ttf is still running, and FreeType faces are
// released before their library, which would otherwise free them first and leave these pointers
// dangling.
SdlFontRasterizer::~SdlFontRasterizer()
{
    for (Face& f : faces) {
        if (f.reference) TTF_CloseFont(f.reference);
        for (auto& [size, font] : f.sized) TTF_CloseFont(font);
    }
    for (Face& f : faces) {
        if (f.shaper) hb_font_destroy(f.shaper);
        if (f.outlines) FT_Done_Face(f.outlines);
    }
    faces.clear();
    if (freetype) FT_Done_FreeType(freetype);
    if (ready) TTF_Quit();
}

FontId SdlFontRasterizer::openFont(const std::string& path)
{
    if (!ready) return -1;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].path == path) return faces[i].reference ? static_cast<FontId>(i) : -1;
    }
    Face f;
    f.path = path;
    f.file = MappedFile::map(path);
    f.reference = openAt(f, referenceSize, 0);
    if (f.reference) {
        TTF_SetFontHinting(f.reference, TTF_HINTING_NONE);
    } else {
        KITE_LOG_WARNING("Fonts: %s is not a font SDL_ttf can read (%s)", path.c_str(), TTF_GetError());
        f.file = nullptr;
    }
    faces.push_back(std::move(f));
    return faces.back().reference ? static_cast<FontId>(faces.size() - 1) : -1;
}

// Null for an id out of range or a face that failed to open. The pointer holds only until the next
// openFont, which may grow the vector and move the faces.
SdlFontRasterizer::Face* SdlFontRasterizer::face(FontId font)
{
    if (font < 0 || font >= static_cast<FontId>(faces.size()) || !faces[font].reference) return nullptr;
    return &faces[font];
}

TTF_Font* SdlFontRasterizer::sizedFont(Face& f, float pixelSize)
{
    int eighths = std::max(1, static_cast<int>(std::lround(pixelSize * 8.0f)));
    auto it = f.sized.find(eighths);
    if (it != f.sized.end()) return it->second;
    if (f.sized.size() >= maxSizesPerFace) {
        TTF_CloseFont(f.sized.begin()->second);
        f.sized.erase(f.sized.begin());
    }
    TTF_Font* font = openAt(f, eighths, eighthDpi);
    if (!font) return nullptr;
    // Light hinting keeps baselines and stems crisp without changing widths.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    f.sized[eighths] = font;
    return font;
}

// Asks the reference copy, so a lookup opens no sized font.
bool SdlFontRasterizer::hasGlyph(FontId font, char32_t codepoint)
{
    Face* f = face(font);
    return f && TTF_GlyphIsProvided32(f->reference, codepoint) != 0;
}

FontMetrics SdlFontRasterizer::getMetrics(FontId font, float pixelSize)
{
    Face* f = face(font);
    if (!f) return {};
    // A bitmap-only face (colour emoji) opens at its own strike whatever the
    // size asked: its measures come from the font's em instead.
    FT_Face ft = outlinesOf(*f);
    // Scalable faces, and those FreeType cannot open, leave this null and take the SDL_ttf path
    // below.
    hb_font_t* shaper = ft && !FT_IS_SCALABLE(ft) ? shaperOf(*f) : nullptr;
    hb_font_extents_t extents{};
    if (shaper && hb_font_get_h_extents(shaper, &extents)) {
        // shaperOf fills unitsPerEm and sets the scale to it, so it must have run before this
        // division and the extents are in font units.
        const float em = pixelSize / f->unitsPerEm;
        // The descender is negative below the baseline, hence the sign change. With 1000 units per
        // em, ascender 950, descender -250 and no gap, 20 pixels give 19, 5 and a line of 24.
        return FontMetrics{static_cast<float>(extents.ascender) * em, static_cast<float>(-extents.descender) * em,
                           static_cast<float>(extents.ascender - extents.descender + extents.line_gap) * em};
    }
    float k = pixelSize / referenceSize;
    return FontMetrics{static_cast<float>(TTF_FontAscent(f->reference)) * k,
                       static_cast<float>(-TTF_FontDescent(f->reference)) * k,
                       static_cast<float>(TTF_FontLineSkip(f->reference)) * k};
}

float SdlFontRasterizer::getAdvance(FontId font, float pixelSize, char32_t codepoint)
{
    Face* f = face(font);
    if (!f) return 0;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f->reference, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return 0;
    // An advance of 1024 at the reference size of 2048 is 8 pixels at size 16. The result stays
    // fractional.
    return static_cast<float>(advance) * pixelSize / referenceSize;
}

// False means the glyph could not be drawn; true with an empty image means it has nothing to show,
// as for a space. The image is cleared first, so no old pixels survive either way.
bool SdlFontRasterizer::renderGlyph(FontId font, float pixelSize, char32_t codepoint, GlyphImage& out)
{
    out = GlyphImage{};
    Face* f = face(font);
    if (!f) return false;
    TTF_Font* sized = sizedFont(*f, pixelSize);
    if (!sized) return false;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(sized, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    // SDL_ttf draws a glyph into a surface as tall as the font, with the
    // baseline at the ascent and the pen at -min(0, minx).
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(sized, codepoint, SDL_Color{255, 255, 255, 255});
    if (!surface) return true;  // a space: nothing to draw
    SDL_Surface* argb = surface;
    // The loop below takes alpha from the top byte of each 32-bit pixel, which holds only for this
    // format.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!argb) return false;
    }
    out.width = argb->w;
    out.height = argb->h;
    // A glyph reaching 2 pixels left of the pen has minx -2, and so left -2; one that starts right
    // of the pen gets 0, as its gap is already in the surface.
    out.left = std::min(0, minx);
    out.top = TTF_FontAscent(sized);
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    SDL_LockSurface(argb);
    bool ink = false;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            auto a = static_cast<std::uint8_t>(row[x] >> 24);
            out.coverage[static_cast<std::size_t>(y) * out.width + x] = a;
            ink = ink || a != 0;
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    // A surface without a single covered pixel is dropped, so blank glyphs look the same to the
    // caller whether or not SDL_ttf returned a surface.
    if (!ink) out = GlyphImage{};
    return true;
}

// HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face, so
// the local references are dropped here and destroying the font frees all three. A failure is not
// remembered; the next call tries the file again.
hb_font_t* SdlFontRasterizer::shaperOf(Face& f)
{
    if (f.shaper) return f.shaper;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(f.path.c_str());
    if (!blob) {
        log("SdlFontRasterizer: %s cannot be read for shaping; its text is drawn unshaped", f.path.c_str());
        return nullptr;
    }
    hb_face_t* hbFace = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    const unsigned upem = hb_face_get_upem(hbFace);
    f.unitsPerEm = static_cast<float>(upem > 0 ? upem : 1000);
    f.shaper = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    // Positions in font units: divided by the em they give sizes of one pixel.
    hb_font_set_scale(f.shaper, static_cast<int>(f.unitsPerEm), static_cast<int>(f.unitsPerEm));
    return f.shaper;
}

// Without a shaper, or for an empty range, the base class answers instead. Advances and offsets
// are returned as fractions of the em, for the caller to multiply by the pixel size.
std::vector<ShapedGlyph> SdlFontRasterizer::shape(FontId font, const std::u32string& text, std::size_t begin,
                                                  std::size_t end, bool rightToLeft)
{
    Face* f = face(font);
    hb_font_t* shaper = f ? shaperOf(*f) : nullptr;
    end = std::min(end, text.size());
    if (!shaper || begin >= end) return FontRasterizer::shape(font, text, begin, end, rightToLeft);

    hb_buffer_t* buffer = hb_buffer_create();
    // The whole text is passed with the range marked in it, so letters at the edges join according
    // to their neighbours outside the range, and clusters are indices into the full text.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(begin),
                        static_cast<int>(end - begin));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Fills in only what is still unset, here script and language; the direction set above stays.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shaper, buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> glyphs;
    glyphs.reserve(count);
    const float k = 1.0f / f->unitsPerEm;
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph id, the number renderShapedGlyph expects. An
        // advance of 600 in a 1000-unit em becomes 0.6.
        glyphs.push_back(ShapedGlyph{info[i].codepoint, info[i].cluster, static_cast<float>(position[i].x_advance) * k,
                                     static_cast<float>(position[i].x_offset) * k,
                                     static_cast<float>(position[i].y_offset) * k});
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

// One FreeType library, started on first need, serves all faces. Null on failure, with both
// pointers reset so that a later call can try again.
FT_Face SdlFontRasterizer::outlinesOf(Face& f)
{
    if (f.outlines) return f.outlines;
    if (!freetype && FT_Init_FreeType(&freetype) != 0) {
        freetype = nullptr;
        return nullptr;
    }
    if (FT_New_Face(freetype, f.path.c_str(), 0, &f.outlines) != 0) f.outlines = nullptr;
    return f.outlines;
}

namespace {

// A colour bitmap (FreeType's premultiplied BGRA) scaled by `scale`, each
// target pixel the average of the source pixels it covers.
void scaleColourBitmap(const FT_Bitmap& bitmap, float scale, GlyphImage& out)
{
    const int sw = static_cast<int>(bitmap.width), sh = static_cast<int>(bitmap.rows);
    out.width = std::max(1, static_cast<int>(std::lround(sw * scale)));
    out.height = std::max(1, static_cast<int>(std::lround(sh * scale)));
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    out.color.assign(out.coverage.size(), 0);
    for (int y = 0; y < out.height; ++y) {
        // At scale 0.25, target row 1 averages source rows 4 to 7. When enlarging, the range could
        // be empty, so it is widened to one row; columns work alike, and n is therefore never 0.
        const int y0 = std::min(sh - 1, static_cast<int>(y / scale));
        const int y1 = std::max(y0 + 1, std::min(sh, static_cast<int>((y + 1) / scale)));
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(sw - 1, static_cast<int>(x / scale));
            const int x1 = std::max(x0 + 1, std::min(sw, static_cast<int>((x + 1) / scale)));
            unsigned b = 0, g = 0, r = 0, a = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(sy) * bitmap.pitch;
                for (int sx = x0; sx < x1; ++sx) {
                    b += row[sx * 4];
                    g += row[sx * 4 + 1];
                    r += row[sx * 4 + 2];
                    a += row[sx * 4 + 3];
                    ++n;
                }
            }
            a /= n;
            const std::size_t i = static_cast<std::size_t>(y) * out.width + x;
            out.coverage[i] = static_cast<std::uint8_t>(a);
            // Fully transparent pixels keep colour 0, which also avoids dividing by a zero alpha.
            if (a == 0) continue;
            auto straight = [&](unsigned sum) {
                // Undoes the premultiplication: an average of 64 at alpha 128 gives 64 * 255 / 128
                // = 127. The cap guards the cast to a byte.
                return static_cast<std::uint8_t>(std::min(255u, (sum / n) * 255u / a));
            };
            out.color[i] = rgbaPixel(straight(r), straight(g), straight(b), static_cast<std::uint8_t>(a));
        }
    }
}

}  // namespace

bool SdlFontRasterizer::renderShapedGlyph(FontId font, float pixelSize, std::uint32_t glyph, GlyphImage& out)
{
    out = GlyphImage{};
    Face* f = face(font);
    FT_Face ft = f ? outlinesOf(*f) : nullptr;
    if (!ft || pixelSize <= 0) return false;

    float scale = 1;
    FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
    if (!FT_IS_SCALABLE(ft) && ft->num_fixed_sizes > 0) {
        // A bitmap font (colour emoji): the smallest strike at least as large
        // as asked, else the largest, scaled to the size.
        int best = 0;
        for (int i = 0; i < ft->num_fixed_sizes; ++i) {
            const float ppem = static_cast<float>(ft->available_sizes[i].y_ppem) / 64.0f;
            const float bestPpem = static_cast<float>(ft->available_sizes[best].y_ppem) / 64.0f;
            // With strikes of 32, 64 and 109 and size 40 asked, 64 wins and is scaled by 0.625;
            // for size 200 it is 109, enlarged.
            if ((ppem >= pixelSize && (bestPpem < pixelSize || ppem < bestPpem)) ||
                (bestPpem < pixelSize && ppem > bestPpem))
                best = i;
        }
        if (FT_Select_Size(ft, best) != 0) return false;
        scale = pixelSize / (static_cast<float>(ft->available_sizes[best].y_ppem) / 64.0f);
        flags = FT_LOAD_COLOR;
    } else if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72) != 0) {
        return false;
    }
    if (FT_Load_Glyph(ft, glyph, flags) != 0) return false;
    // The slot belongs to the face and is overwritten by the next load, so its pixels are copied
    // into the image before returning.
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) return true;  // a space: nothing to draw

    if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        scaleColourBitmap(bitmap, scale, out);
        out.left = static_cast<int>(std::lround(slot->bitmap_left * scale));
        out.top = static_cast<int>(std::lround(slot->bitmap_top * scale));
        return true;
    }
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Source rows are pitch bytes apart, which may exceed the width; the coverage is packed
        // without gaps, so rows are copied one by one.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return true;
}

}  // namespace kite
