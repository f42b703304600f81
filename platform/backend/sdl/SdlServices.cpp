#include "backend/sdl/SdlServices.h"

#include <memory>

#include "backend/sdl/SdlAudioEngine.h"
#include "backend/sdl/SdlFontRasterizer.h"

namespace kite {

void installSdlFonts()
{
    // Once per process: the glyph cache's answers stay valid across app runs.
    if (!dynamic_cast<SdlFontRasterizer*>(FontRasterizer::getInstance())) {
        FontRasterizer::setInstance(std::make_unique<SdlFontRasterizer>());
    }
}

void installSdlAudio()
{
    if (!dynamic_cast<SdlAudioEngine*>(AudioEngine::getInstance())) {
        AudioEngine::setInstance(std::make_unique<SdlAudioEngine>());
    }
}

void installSdlServices()
{
    installSdlFonts();
    installSdlAudio();
}

}  // namespace kite
