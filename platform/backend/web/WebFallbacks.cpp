// Stand-ins for the web renderer, image decoder and fonts until
// their own files are in the build: weak, so the real definitions replace
// them at link time. Without a renderer the page says that it cannot draw.
#include <memory>
#include <string>

#include "core/Log.h"
#include "render/Renderer.h"

namespace kite {

__attribute__((weak)) std::unique_ptr<Renderer> createWebGlRenderer(const std::string&)
{
    KITE_LOG_ERROR("This build has no WebGL renderer yet");
    return nullptr;
}

__attribute__((weak)) void installWebImages() {}

__attribute__((weak)) void installWebFonts() {}

}  // namespace kite
