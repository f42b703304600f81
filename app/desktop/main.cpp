// The desktop entry point: an SDL window driven by the app's object.
#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "audio/AudioEngine.h"
#include "backend/sdl/SdlBackend.h"
#include "render/TextureCache.h"
#include "system/Application.h"
#include "system/Platform.h"

int main()
{
    // Without a display SDL would quietly draw offscreen: say so instead.
    const std::string problem = kite::sdlDisplayProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }

    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    kite::Platform::set(platform.get());

    AppDelegate app;
    // The window is opened here, so a failure ends the start cleanly; the
    // app's own request for it then finds it made.
    if (!platform->createWindow("Rotaselect", app.getSurfaceAttributes())) {
        std::fprintf(stderr, "Rotaselect could not open its window (see the log above)\n");
        return 1;
    }
    const int code = app.run();

    kite::TextureCache::getInstance()->clear();
    kite::AudioEngine::setInstance(nullptr);
    kite::Platform::set(nullptr);
    return code;
}
