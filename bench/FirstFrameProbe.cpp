// Starts like the desktop app and ends right after the first frame is on
// screen; the start-up benchmark times it as a child process.
//   first_frame_probe app|engine [spawn-time]
// app: the real app (AppDelegate and its scene); engine: the engine alone
// with a one-sprite scene. Given the CLOCK_MONOTONIC nanoseconds at which it
// was spawned, it prints the milliseconds from then to its first frame.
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

void endAfterFirstFrame()
{
    // Scheduled callbacks run before the frame is drawn: ending here still
    // draws and presents this frame, then the loop stops.
    kite::Director::getInstance()->getRunningScene()->schedule(
        "probe", [](float) { kite::Director::getInstance()->end(); });
}

class AppProbe : public AppDelegate {
public:
    bool onLaunched() override
    {
        const bool ok = AppDelegate::onLaunched();
        if (ok) endAfterFirstFrame();
        return ok;
    }
};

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
        endAfterFirstFrame();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const bool app = argc > 1 && std::strcmp(argv[1], "app") == 0;
    const std::string problem = kite::sdlDisplayProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    kite::setLogEcho(false);
    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    kite::Platform::set(platform.get());
    std::unique_ptr<kite::Application> probe;
    if (app)
        probe = std::make_unique<AppProbe>();
    else
        probe = std::make_unique<EngineProbe>();
    if (!platform->createWindow("Rotaselect", probe->getSurfaceAttributes())) return 1;
    const int code = probe->run();
    // The loop ends right after the first frame; what follows (closing the
    // audio device and the window) is not part of the start.
    if (argc > 2) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double spawned = std::strtod(argv[2], nullptr);
        std::printf("%.3f\n", (static_cast<double>(now.tv_sec) * 1e9 + now.tv_nsec - spawned) / 1e6);
        std::fflush(stdout);
    }
    kite::TextureCache::getInstance()->clear();
    kite::AudioEngine::setInstance(nullptr);
    kite::Platform::set(nullptr);
    return code;
}
