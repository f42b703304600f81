// The browser half of the graphics test: the same scenes as GfxReference,
// drawn headless by the web backend's WebGL renderer, image decoder and
// fonts, handed to the page (window.gfxResults) to compare.
#include <emscripten/emscripten.h>

#include <string>

#include "GfxComposition.h"
#include "GfxScenes.h"
#include "backend/headless/MemoryDevice.h"
#include "backend/web/WebFontRasterizer.h"
#include "backend/web/WebGlRenderer.h"
#include "backend/web/WebGraphics.h"
#include "render/GlyphCache.h"
#include "render/Renderer.h"
#include "store/FileUtils.h"

// A fresh canvas of this size for each renderer; returns its selector's id.
// clang-format off
EM_JS(int, gfx_makeCanvas, (int width, int height), {
    var n = (Module.gfxCanvases = (Module.gfxCanvases || 0) + 1);
    var old = document.getElementById('gfx-' + (n - 1));
    if (old) old.remove();
    var canvas = document.createElement('canvas');
    canvas.id = 'gfx-' + n;
    canvas.width = width;
    canvas.height = height;
    document.body.appendChild(canvas);
    return n;
});
// clang-format on

// clang-format off
EM_JS(void, gfx_report,
      (const char* name, const unsigned char* pixels, int width, int height, const char* lines,
       const char* widths, int browserText),
      {
          window.gfxResults = window.gfxResults || [];
          window.gfxResults.push({
              name : UTF8ToString(name),
              width : width,
              height : height,
              pixels : HEAPU8.slice(pixels, pixels + width * height * 4),
              lines : JSON.parse(UTF8ToString(lines)),
              widths : JSON.parse(UTF8ToString(widths)),
              browserText : browserText !== 0
          });
      });

EM_JS(void, gfx_whenFontsReady, (), {
    document.fonts.ready.then(function() { _gfx_render(); });
});

EM_JS(void, gfx_reportComposition,
      (const char* name, int composed, int composedLater, int layerDraws, int differing, int differingLater,
       int keepsFrame),
      {
          window.gfxComposition = window.gfxComposition || [];
          window.gfxComposition.push({
              name : UTF8ToString(name),
              composed : composed !== 0,
              composedLater : composedLater !== 0,
              layerDraws : layerDraws,
              differing : differing,
              differingLater : differingLater,
              keepsFrame : keepsFrame !== 0
          });
      });

EM_JS(void, gfx_done, (), { window.gfxDone = true; });

EM_JS(void, gfx_noteVersion, (int version), { window.gfxWebGlVersion = version; });
// clang-format on

namespace kite {

std::unique_ptr<Renderer> createMemoryRenderer(int width, int height)
{
    const int n = gfx_makeCanvas(width, height);
    auto renderer = WebGlRenderer::create("#gfx-" + std::to_string(n));
    gfx_noteVersion(renderer ? renderer->getWebGlVersion() : 0);
    return renderer;
}

void installMemoryServices()
{
    installWebImages();
    installWebWordBreaks();
    // Every font is in the module's files here: nothing to fetch.
    if (!dynamic_cast<WebFontRasterizer*>(FontRasterizer::getInstance()))
        FontRasterizer::setInstance(std::make_unique<WebFontRasterizer>());
}

}  // namespace kite

namespace {

// Whether the browser (not the stand-in) draws every face opened so far.
bool browserDrawsAllFaces()
{
    auto* fonts = dynamic_cast<kite::WebFontRasterizer*>(kite::FontRasterizer::getInstance());
    if (!fonts) return false;
    bool all = true;
    for (kite::FontId id = 0; !fonts->getFamily(id).empty(); ++id) all = all && fonts->isDrawnByBrowser(id);
    return all;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void gfx_render()
{
    gfxscenes::renderAll([](const gfxscenes::Result& r) {
        const std::string lines = gfxscenes::linesJson(r);
        // The page wants bytes R, G, B, A.
        std::vector<unsigned char> bytes;
        bytes.reserve(r.pixels.size() * 4);
        for (std::uint32_t p : r.pixels) {
            bytes.push_back(static_cast<unsigned char>(p >> 24));
            bytes.push_back(static_cast<unsigned char>(p >> 16));
            bytes.push_back(static_cast<unsigned char>(p >> 8));
            bytes.push_back(static_cast<unsigned char>(p));
        }
        const std::string widths = gfxscenes::widthsJson(r);
        gfx_report(r.name.c_str(), bytes.data(), r.width, r.height, lines.c_str(), widths.c_str(),
                   browserDrawsAllFaces());
    });
    gfxscenes::checkComposition([](const gfxscenes::CompositionResult& r) {
        gfx_reportComposition(r.name.c_str(), r.composed, r.composedLater, static_cast<int>(r.layerDraws),
                              static_cast<int>(r.differing), static_cast<int>(r.differingLater),
                              r.keepsFrame);
    });
    gfx_done();
}

int main()
{
    // The fonts are opened first, so the browser has taken them before the
    // scenes draw text.
    kite::installMemoryServices();
    kite::FileUtils::getInstance()->setSearchPaths({"/"});
    for (const char* font : {"Arial", "Arial-BoldMT", "Arial-ItalicMT"})
        kite::GlyphCache::getInstance()->chainFor(font);
    gfx_whenFontsReady();
    return 0;
}
