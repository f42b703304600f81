#pragma once
#include <memory>
#include <string>

// What the rest of the program may ask of the SDL backend without seeing SDL.

namespace kite {

class Platform;
class Renderer;

// The desktop platform: an SDL window with its renderer, events and clock.
// It installs the image decoder, fonts and audio and the asset search paths.
std::unique_ptr<Platform> createSdlPlatform();

// The picture (an asset file) the window shows as its icon; set before
// the window is made.
void setSdlWindowIcon(const std::string& file);

// Empty when a window can be opened; otherwise the one line that says why
// not (no display, and no SDL_VIDEODRIVER chosen).
std::string sdlDisplayProblem();

// PNG and JPEG decoding (and PNG writing) through SDL_image.
void installSdlImages();

}  // namespace kite
