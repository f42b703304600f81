// Frame times of the engine: 999 wedges of 256 rim segments (the largest
// wheel) drawn directly every frame versus drawn once into the render cache
// and turned, at 768 x 1024, on the headless software renderer and on a real
// window renderer (SDL's offscreen driver: GL through EGL, no X server).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backend/sdl/SdlBackend.h"
#include "core/Log.h"
#include "render/Renderer.h"
#include "scene/DrawNode.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"
#include "testing/Harness.h"

namespace {

constexpr int wedgeCount = 999;
constexpr int rimSegments = 256;

kite::Layer* makeWheel()
{
    kite::Layer* wheel = kite::Layer::create();
    wheel->setAnchorPoint({0, 0});
    const float step = 360.0f / wedgeCount;
    std::vector<kite::Vec2> points;
    for (int i = 0; i < wedgeCount; ++i) {
        points.assign(1, {0, 0});
        for (int s = 0; s <= rimSegments; ++s) {
            const float a = (step * i + step * s / rimSegments) * 3.14159265f / 180.0f;
            points.push_back({650 * std::cos(a), 650 * std::sin(a)});
        }
        const float shade = (i % 7) / 7.0f;
        kite::DrawNode* wedge = kite::DrawNode::create();
        wedge->drawPolygon(points.data(), static_cast<int>(points.size()), {shade, 0.5f, 1 - shade, 1}, 0,
                           {});
        wheel->addChild(wedge);
    }
    wheel->setPosition(768, 1024);
    return wheel;
}

// Turns the wheel a little and draws a frame, `state` times. With
// `readBack`, each frame is read back so a GPU renderer has finished it.
void spin(benchmark::State& state, kite::Layer* wheel, bool readBack)
{
    kite::Director* director = kite::Director::getInstance();
    kite::Renderer* renderer = director->getRenderView()->getRenderer();
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    float angle = 0;
    director->drawFrame(1.0f / 60);  // the cache is drawn here, outside the timing
    for (auto _ : state) {
        angle += 7.3f;
        wheel->setRotation(angle);
        director->drawFrame(1.0f / 60);
        if (readBack) renderer->readPixels(pixels, w, h);
    }
    state.counters["cacheRedraws"] = static_cast<double>(wheel->getRenderCacheRedraws());
}

void softwareFrame(benchmark::State& state)
{
    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
    kite::Scene* scene = kite::Scene::create();
    harness.runScene(scene);
    kite::Layer* wheel = makeWheel();
    scene->addChild(wheel);
    wheel->setRenderCacheEnabled(state.range(0) != 0);
    spin(state, wheel, false);
}
BENCHMARK(softwareFrame)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window on SDL's own renderer (GL where it can), in this process once.
struct Window {
    std::unique_ptr<kite::Platform> platform;
    bool ok = false;
    Window()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ROTASELECT_WINDOW_SIZE", "768x1024", 1);
        kite::setLogEcho(false);
        platform = kite::createSdlPlatform();
        kite::Platform::set(platform.get());
        kite::RenderView* view = kite::RenderView::create("bench");
        if (!view) return;
        kite::Director::getInstance()->setRenderView(view);
        view->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        ok = true;
    }
};

Window& window()
{
    static Window made;
    return made;
}

void windowFrame(benchmark::State& state)
{
    if (!window().ok) {
        state.SkipWithError("no window renderer");
        return;
    }
    kite::Scene* scene = kite::Scene::create();
    kite::Director::getInstance()->runWithScene(scene);
    kite::Layer* wheel = makeWheel();
    scene->addChild(wheel);
    wheel->setRenderCacheEnabled(state.range(0) != 0);
    spin(state, wheel, true);
    state.SetLabel(kite::Director::getInstance()->getRenderView()->getFrameSize().width == 768
                       ? "768x1024"
                       : "other size");
    kite::Director::getInstance()->runWithScene(kite::Scene::create());
    kite::Director::getInstance()->drawFrame(0);
}
// Each frame is read back, so the time includes the GPU (llvmpipe's threads
// here) finishing it; windowReadBack gives the read-back's own share.
BENCHMARK(windowFrame)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the read-back alone costs on the window renderer, to subtract.
void windowReadBack(benchmark::State& state)
{
    if (!window().ok) {
        state.SkipWithError("no window renderer");
        return;
    }
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderView()->getRenderer();
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) renderer->readPixels(pixels, w, h);
}
BENCHMARK(windowReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
