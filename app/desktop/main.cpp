// The desktop entry point: an SDL window driven by the app's object.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AppDelegate.h"
#include "CommandLine.h"
#include "audio/AudioEngine.h"
#include "backend/sdl/SdlBackend.h"
#include "core/Log.h"
#include "render/TextureCache.h"
#include "system/Application.h"
#include "system/Platform.h"

#ifndef ROTASELECT_VERSION
#define ROTASELECT_VERSION ""
#endif
#ifndef ROTASELECT_APP_ID
#define ROTASELECT_APP_ID "rotaselect"
#endif

namespace {

// ROTASELECT_QUIT_AFTER_FRAMES=N ends the app after N frames (scripts and
// tests that start the real program headless); 0 when unset.
long framesToRun()
{
    const char* value = std::getenv("ROTASELECT_QUIT_AFTER_FRAMES");
    if (!value || !*value) return 0;
    char* end = nullptr;
    const long frames = std::strtol(value, &end, 10);
    return *end == '\0' && frames > 0 ? frames : 0;
}

int runFor(kite::Application& app, long frames)
{
    if (!app.start()) return 1;
    for (long i = 0; i < frames && app.step(); ++i) {
        kite::Platform::get()->waitUntil(app.getNextFrameTime());
    }
    app.finish();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const CommandLine command = CommandLine::parse(argc, argv, std::getenv("ROTASELECT_LOG"));
    switch (command.action) {
        case CommandLine::Action::Help:
            std::fputs(CommandLine::usage(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::printf("rotaselect %s\n", ROTASELECT_VERSION);
            return 0;
        case CommandLine::Action::Usage:
            std::fprintf(stderr, "rotaselect: %s\n%s", command.problem.c_str(), CommandLine::usage());
            return 2;
        case CommandLine::Action::Run:
            break;
    }
    kite::setLogLevel(command.logLevel);
    if (!command.problem.empty()) KITE_LOG_WARNING("%s", command.problem.c_str());

    // Without a display SDL would quietly draw offscreen: say so instead.
    const std::string problem = kite::sdlDisplayProblem();
    if (!problem.empty()) {
        KITE_LOG_ERROR("%s", problem.c_str());
        return 1;
    }

    // The window's class (X11) and app id (Wayland) name the desktop entry,
    // so docks and task bars show the window under the entry's icon.
    setenv("SDL_VIDEO_X11_WMCLASS", ROTASELECT_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", ROTASELECT_APP_ID, 0);
    kite::setSdlWindowIcon("icons/hicolor/128x128/apps/" ROTASELECT_APP_ID ".png");

    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    kite::Platform::set(platform.get());

    AppDelegate app;
    // The window is opened here, so a failure (already logged in one line)
    // ends the start cleanly; the app's own request for it then finds it made.
    if (!platform->createWindow("Rotaselect", app.getSurfaceAttributes())) {
        kite::Platform::set(nullptr);
        return 1;
    }
    const long frames = framesToRun();
    const int code = frames > 0 ? runFor(app, frames) : app.run();

    kite::TextureCache::getInstance()->clear();
    kite::AudioEngine::setInstance(nullptr);
    kite::Platform::set(nullptr);
    return code;
}
