#include "backend/sdl/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "core/Log.h"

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

SdlFontRasterizer::SdlFontRasterizer()
{
    // TTF_Init counts its callers, so this pairs with the TTF_Quit below.
    ready = TTF_Init() == 0;
    if (!ready) KITE_LOG_ERROR("Fonts: SDL_ttf cannot start (%s); text stays invisible", TTF_GetError());
}

SdlFontRasterizer::~SdlFontRasterizer()
{
    for (Face& f : faces) {
        if (f.reference) TTF_CloseFont(f.reference);
        for (auto& [size, font] : f.sized) TTF_CloseFont(font);
    }
    faces.clear();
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
    f.reference = TTF_OpenFont(path.c_str(), referenceSize);
    if (f.reference) {
        TTF_SetFontHinting(f.reference, TTF_HINTING_NONE);
    } else {
        KITE_LOG_WARNING("Fonts: %s is not a font SDL_ttf can read (%s)", path.c_str(), TTF_GetError());
    }
    faces.push_back(std::move(f));
    return faces.back().reference ? static_cast<FontId>(faces.size() - 1) : -1;
}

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
    TTF_Font* font = TTF_OpenFontDPI(f.path.c_str(), eighths, eighthDpi, eighthDpi);
    if (!font) return nullptr;
    // Light hinting keeps baselines and stems crisp without changing widths.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    f.sized[eighths] = font;
    return font;
}

bool SdlFontRasterizer::hasGlyph(FontId font, char32_t codepoint)
{
    Face* f = face(font);
    return f && TTF_GlyphIsProvided32(f->reference, codepoint) != 0;
}

FontMetrics SdlFontRasterizer::getMetrics(FontId font, float pixelSize)
{
    Face* f = face(font);
    if (!f) return {};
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
    return static_cast<float>(advance) * pixelSize / referenceSize;
}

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
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!argb) return false;
    }
    out.width = argb->w;
    out.height = argb->h;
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
    if (!ink) out = GlyphImage{};
    return true;
}

}  // namespace kite
