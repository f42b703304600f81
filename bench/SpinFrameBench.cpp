// Frame cost of the real app's draw view while a wheel spins, in a real
// window, against the limit of this machine measured in the same run.
//
//   spin_frame_bench [WxH] [counts...]      (default 1536x2048, 2 8 100 999)
//
// The window is SDL's (Xvfb or a desktop when DISPLAY is set, else the
// offscreen driver); SDL_RENDER_DRIVER picks the renderer ("opengl",
// "software"). For each option count the app starts on that many remembered
// titles, opens the draw view, is spun by a drag, and 150 frames of the spin
// are timed: busy time is a frame's input, update, drawing and present (the
// wait for the next frame left out). The limit is the least a spin frame
// can cost here: clear, one rotated wheel-sized picture, present.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "BenchDirectory.h"
#include "BenchProcess.h"
#include "HomeScene.h"
#include "Wheel.h"
#include "audio/AudioEngine.h"
#include "backend/sdl/SdlBackend.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median = 0, p95 = 0, fps = 0;
    // CPU time of every thread of the process (a software GL draws on
    // threads of its own) per frame: less swayed by other load than busy
    // time.
    double cpu = 0;
};

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Figures summarise(std::vector<double> busy, double seconds)
{
    Figures f;
    if (busy.empty()) return f;
    std::sort(busy.begin(), busy.end());
    f.median = busy[busy.size() / 2];
    f.p95 = busy[std::min(busy.size() - 1, busy.size() * 95 / 100)];
    f.fps = static_cast<double>(busy.size()) / seconds;
    return f;
}

// Runs frames of the app as its loop would for `seconds`, timing each.
std::vector<double> runFrames(kite::Application& app, double seconds)
{
    kite::Platform* platform = kite::Platform::get();
    std::vector<double> busy;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        const auto start = Clock::now();
        if (!app.step()) break;
        busy.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        platform->waitUntil(app.getNextFrameTime());
    }
    return busy;
}

// The draw view of `count` options, spun by a drag; its spin frames timed.
bool measureApp(int count, Figures& out)
{
    const std::string home = benchDirectory("spin");
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    rememberTitles(count);
    AppDelegate app;
    if (!app.start()) return false;
    runFrames(app, 0.3);
    HomeScene* scene = AppDelegate::homeScene();
    if (!scene || scene->getCurrentView() != HomeScene::enterTitleView) return false;
    scene->showDrawView();
    runFrames(app, 1.0);
    Wheel* wheel = scene->getWheel();
    if (!wheel) return false;

    // A drag around the wheel's centre, a frame apart, as a finger gives it.
    kite::EventDispatcher* input = kite::Director::getInstance()->getEventDispatcher();
    const kite::Vec2 c = wheel->getParent()->convertToWorldSpace(wheel->getPosition());
    auto at = [&](float degrees) {
        const float a = degrees * 3.14159265f / 180;
        return c + kite::Vec2(400 * std::cos(a), 400 * std::sin(a));
    };
    input->touchBegan(0, at(45));
    runFrames(app, 1.0 / 60);
    for (int k = 1; k <= 10; ++k) {
        input->touchMoved(0, at(45.0f + 6.0f * static_cast<float>(k)));
        runFrames(app, 1.0 / 60);
    }
    input->touchEnded(0, at(105));
    runFrames(app, 0.5);
    const auto start = Clock::now();
    const double cpu0 = processCpuMs();
    std::vector<double> busy = runFrames(app, 2.5);
    const double cpu = processCpuMs() - cpu0;
    const std::size_t frames = busy.size();
    out = summarise(std::move(busy), std::chrono::duration<double>(Clock::now() - start).count());
    out.cpu = frames ? cpu / static_cast<double>(frames) : 0;
    app.finish();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return true;
}

// Clear, one rotated wheel-sized picture, present: the least a frame of a
// spin can cost on this renderer at this size.
Figures measureLimit()
{
    kite::Renderer* renderer = kite::Platform::get()->getRenderer();
    const kite::Size frame = kite::Platform::get()->getFramePixels();
    // The wheel is 1100 design units across; the frame shows the design
    // area's 2048 units of height.
    const int side = static_cast<int>(std::lround(1102 * frame.height / 2048));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            pixels[static_cast<std::size_t>(y) * side + x] =
                kite::rgbaPixel(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 128, 255);
        }
    }
    kite::RefPtr<kite::Texture> texture = renderer->createTexture(side, side, pixels.data());
    std::vector<double> busy;
    const auto start = Clock::now();
    const double cpu0 = processCpuMs();
    double next = kite::Platform::get()->now();
    float angle = 0;
    while (Clock::now() - start < std::chrono::milliseconds(2500)) {
        const auto t0 = Clock::now();
        renderer->setTarget(nullptr);
        renderer->clear(kite::Color4B(0, 0, 0, 255));
        angle += 0.07f;
        const float h = side / 2.0f;
        const kite::Vec2 centre(frame.width / 2, frame.height / 2);
        // The unit square's corners onto the rotated square around the centre.
        kite::AffineTransform quad;
        quad.a = 2 * h * std::cos(angle);
        quad.b = 2 * h * std::sin(angle);
        quad.c = -2 * h * std::sin(angle);
        quad.d = 2 * h * std::cos(angle);
        quad.tx = centre.x - h * (std::cos(angle) - std::sin(angle));
        quad.ty = centre.y - h * (std::sin(angle) + std::cos(angle));
        renderer->drawTexture(texture.get(), kite::Rect(0, 0, static_cast<float>(side), static_cast<float>(side)),
                              quad, kite::Color4B(255, 255, 255, 255));
        renderer->present();
        busy.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        next += 1.0 / 60;
        kite::Platform::get()->waitUntil(next);
    }
    const double cpu = processCpuMs() - cpu0;
    const std::size_t frames = busy.size();
    Figures f = summarise(std::move(busy), std::chrono::duration<double>(Clock::now() - start).count());
    f.cpu = frames ? cpu / static_cast<double>(frames) : 0;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string size = "1536x2048";
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strchr(argv[i], 'x')) size = argv[i];
        else counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {2, 8, 100, 999};
    setenv("ROTASELECT_WINDOW_SIZE", size.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    kite::setLogEcho(false);

    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    kite::Platform::set(platform.get());
    AppDelegate probe;
    if (!platform->createWindow("Rotaselect", probe.getSurfaceAttributes())) {
        std::fprintf(stderr, "spin_frame_bench: no window\n");
        return 1;
    }
    const kite::Size frame = platform->getFramePixels();
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    const Figures limit = measureLimit();
    std::printf("renderer %s, frame %.0f x %.0f pixels\n", driver && *driver ? driver : "(SDL's choice)",
                frame.width, frame.height);
    std::printf("%-16s %10s %10s %8s %14s %12s %11s\n", "", "median ms", "p95 ms", "fps", "median / limit",
                "cpu ms/frame", "cpu / limit");
    std::printf("%-16s %10.2f %10.2f %8.1f %14s %12.2f %11s\n", "limit", limit.median, limit.p95, limit.fps, "1.00",
                limit.cpu, "1.00");
    for (int count : counts) {
        Figures f;
        if (!measureApp(count, f)) {
            std::printf("%-16s %10s\n", (std::to_string(count) + " options").c_str(), "failed");
            continue;
        }
        std::printf("%-16s %10.2f %10.2f %8.1f %14.2f %12.2f %11.2f\n", (std::to_string(count) + " options").c_str(),
                    f.median, f.p95, f.fps, limit.median > 0 ? f.median / limit.median : 0.0, f.cpu,
                    limit.cpu > 0 ? f.cpu / limit.cpu : 0.0);
    }
    kite::TextureCache::getInstance()->clear();
    kite::AudioEngine::setInstance(nullptr);
    kite::Platform::set(nullptr);
    return 0;
}
