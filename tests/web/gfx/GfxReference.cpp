// Draws the graphics scenes with the desktop's headless renderer and writes
// what the browser test compares against: <dir>/<scene>.rgba (bytes R, G,
// B, A, rows top first), <dir>/<scene>.png to look at, and <dir>/scenes.json
// (sizes and the labels' lines).
#include <cstdio>
#include <fstream>
#include <string>

#include "GfxScenes.h"
#include "render/ImageDecoder.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::string json = "[";
    bool ok = true;
    gfxscenes::renderAll([&](const gfxscenes::Result& r) {
        std::ofstream raw(dir + "/" + r.name + ".rgba", std::ios::binary);
        for (std::uint32_t p : r.pixels) {
            const char bytes[4] = {char(p >> 24), char(p >> 16), char(p >> 8), char(p)};
            raw.write(bytes, 4);
        }
        ok = ok && raw.good() && !r.pixels.empty();
        kite::Image image{r.width, r.height, r.pixels};
        if (auto* decoder = kite::ImageDecoder::getInstance())
            decoder->savePng(dir + "/" + r.name + ".png", image);
        if (json.size() > 1) json += ",";
        json += "{\"name\":\"" + r.name + "\",\"width\":" + std::to_string(r.width) +
                ",\"height\":" + std::to_string(r.height) + ",\"lines\":" + gfxscenes::linesJson(r) + ",\"widths\":" + gfxscenes::widthsJson(r) + "}";
    });
    json += "]\n";
    std::ofstream(dir + "/scenes.json") << json;
    if (!ok) std::fprintf(stderr, "gfx_reference: a scene could not be drawn or written\n");
    return ok ? 0 : 1;
}
