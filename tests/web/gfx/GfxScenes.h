#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kite {
class Layer;
}

// Scenes drawn by both the desktop's headless renderer and the browser's
// WebGL renderer, to compare their pixels: everything the renderer does
// that a screen of the app relies on.
namespace gfxscenes {

struct Result {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBBAA, rows top first
    std::vector<std::string> lines;     // the labels' lines, "label: line" each
    // Each label's name and laid-out width in design units.
    std::vector<std::pair<std::string, float>> widths;
};

// A disc of `count` wedges in three colours around the layer's origin.
kite::Layer* wheel(int count, float radius);

// The labels' lines as a JSON array of strings.
std::string linesJson(const Result& result);
// The labels' widths as a JSON object, name to width.
std::string widthsJson(const Result& result);

// Draws every scene headless (the harness must be linked with a memory
// renderer) and hands each result over as it is made.
void renderAll(const std::function<void(const Result&)>& deliver);

}  // namespace gfxscenes
