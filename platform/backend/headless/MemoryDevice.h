#pragma once
#include <memory>
#include <string>

// What the headless backend needs from a drawing library: a renderer that
// draws into memory, and the image decoder and fonts labels and sprites use.
// The headless backend and the test harness see only this; the library that
// provides it (SDL's software renderer, SDL_image and SDL_ttf on the
// desktop) is chosen when the program is linked.

namespace kite {

class Renderer;

std::unique_ptr<Renderer> createMemoryRenderer(int width, int height);
// Installs the image decoder and the font rasterizer (once per process).
void installMemoryServices();
// The drawing libraries and their versions, one "name major.minor.patch" per
// line: reference pictures record what they were drawn with.
std::string memoryDeviceVersions();

}  // namespace kite
