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
// process, like the desktop's).
void installWebFonts();

// A font file arrived after text was laid out without it (the CJK fallback
// fetched on demand): every label is laid out and drawn again.
void webFontsChanged();

}  // namespace kite
