// Starts like the desktop app and ends right after its first frame is
// presented; the start-up benchmark times it as a child process.
//   first_frame_probe app|engine|bare [spawn-time]
// app: the real app (AppDelegate and its scene, the window icon and class
// as the desktop program sets them); engine: the engine alone with a
// one-sprite scene; bare: SDL alone, a window of the same size and flags
// with a renderer of the same kind, cleared and presented once (the least
// any SDL program pays for its first frame). Given the CLOCK_MONOTONIC
// nanoseconds at which it was spawned, it prints the milliseconds from then
// to the end of its first frame. The window's size is ROTASELECT_WINDOW_SIZE
// (WxH), the renderer SDL_RENDER_DRIVER, as for the app.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "AppDelegate.h"
#include "audio/AudioEngine.h"
#include "backend/sdl/SdlBackend.h"
#include "core/Log.h"
#include "render/TextureCache.h"
#include "scene/ColorLayer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"

namespace {

class EngineProbe : public kite::Application {
public:
    bool onLaunched() override
    {
        kite::Director* director = kite::Director::getInstance();
        kite::RenderView* view = director->getRenderView();
        if (!view) director->setRenderView(view = kite::RenderView::create("Rotaselect"));
        view->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        kite::Scene* scene = kite::Scene::create();
        scene->addChild(kite::ColorLayer::create({40, 40, 60, 255}));
        kite::Sprite* sprite = kite::Sprite::create("images/icon-close.png");
        sprite->setPosition(768, 1024);
        scene->addChild(sprite);
        director->runWithScene(scene);
        return true;
    }
};

void report(const char* spawnTime)
{
    if (!spawnTime) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double spawned = std::strtod(spawnTime, nullptr);
    std::printf("%.3f\n", (static_cast<double>(now.tv_sec) * 1e9 + now.tv_nsec - spawned) / 1e6);
    std::fflush(stdout);
}

// The window the app would open, by the same flags, with SDL alone.
int runBare(const char* spawnTime)
{
    int width = 768, height = 1024;
    if (const char* given = std::getenv("ROTASELECT_WINDOW_SIZE")) std::sscanf(given, "%dx%d", &width, &height);
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    const bool software = driver && std::strcmp(driver, "software") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Rotaselect", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // As the app: accelerated unless software is asked for, else software.
    SDL_Renderer* renderer = nullptr;
    if (window && !software)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowWindow(window);
    // One turn of a frame loop: events, clear, present.
    for (SDL_Event event; SDL_PollEvent(&event);) {
    }
    SDL_SetRenderDrawColor(renderer, 40, 40, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    report(spawnTime);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "app";
    const char* spawnTime = argc > 2 ? argv[2] : nullptr;
    const std::string problem = kite::sdlDisplayProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    if (std::strcmp(mode, "bare") == 0) return runBare(spawnTime);
    const bool app = std::strcmp(mode, "app") == 0;
    kite::setLogEcho(false);
    if (app) {
        setenv("SDL_VIDEO_X11_WMCLASS", "io.github.rotaselect.Rotaselect", 0);
        kite::setSdlWindowIcon("icons/hicolor/128x128/apps/io.github.rotaselect.Rotaselect.png");
    }
    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    kite::Platform::set(platform.get());
    std::unique_ptr<kite::Application> probe;
    if (app)
        probe = std::make_unique<AppDelegate>();
    else
        probe = std::make_unique<EngineProbe>();
    if (!platform->createWindow("Rotaselect", probe->getSurfaceAttributes())) return 1;
    // The first frame: events, update, drawing, present. What follows
    // (keeping the draft, closing the store, the audio device and the
    // window) is not part of the start.
    if (!probe->start()) return 1;
    if (!probe->step()) return 1;
    report(spawnTime);
    probe->finish();
    kite::TextureCache::getInstance()->clear();
    kite::AudioEngine::setInstance(nullptr);
    kite::Platform::set(nullptr);
    return 0;
}
