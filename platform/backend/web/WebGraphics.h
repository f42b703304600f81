#pragma once
#include <memory>
#include <string>

// What the web backend's graphics give the rest of the backend.

namespace kite {

class Renderer;

// A renderer on the canvas the CSS selector names ("#canvas"): WebGL 2, or
// WebGL 1 where 2 is missing. Null when the browser has no WebGL at all.
std::unique_ptr<Renderer> createWebGlRenderer(const std::string& canvasSelector);

// PNG and JPEG decoding (and PNG writing) with stb_image, synchronous.
void installWebImages();

// Text drawn by the browser's canvas with the bundled fonts (once per
// process, like the desktop's). The faces of other scripts are fetched from
// the site when first needed, and labels take them when they arrive.
void installWebFonts();

// Words of scripts written without spaces (Thai, Lao, Khmer, Myanmar) found
// by the browser's own segmenter, so their lines break between words.
void installWebWordBreaks();

}  // namespace kite
