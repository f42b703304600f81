// How long the real app takes from the enter-titles view's Start to the
// first presented frame of the draw view, in a real window.
//
//   wheel_build_bench [WxH] [--runs R] [counts...]   (default 1536x2048, 7 runs, 2 100 999)
//
// The window is SDL's (Xvfb or a desktop when DISPLAY is set, else the
// offscreen driver); SDL_RENDER_DRIVER picks the renderer ("opengl",
// "software"). Each run is a fresh process (the bench starts itself with
// --once), so nothing a first wheel makes is already cached: the app starts
// on N remembered titles, shows the enter-titles view, and Enter presses its
// Start button. Timed from the key's release (the press that opens the draw
// view) to the return of the present of the frame that first shows it; of
// that, "build" is the release itself (the view and its wheel are made), the
// rest the first frame. "slide" is the slowest frame of the 0.6 s after it
// (the wheel slides in; what the first frame left undrawn is drawn then).
// "again" is the same after going back and pressing Start once more in the
// same process (the second wheel of a session).
// The peer in the same run is the 2-option wheel; "/ goal" is the first
// wheel against the goal set for 1536 x 2048 (50 ms with OpenGL, 100 ms with
// the software renderer).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "BenchDirectory.h"
#include "BenchProcess.h"
#include "HomeScene.h"
#include "audio/AudioEngine.h"
#include "backend/sdl/SdlBackend.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "store/FileUtils.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "system/Platform.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Frames as the app's loop runs them, for `seconds`.
void runFrames(kite::Application& app, double seconds)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end && app.step()) kite::Platform::get()->waitUntil(app.getNextFrameTime());
}

struct Timing {
    double build = 0, total = 0, slide = 0;
};

// Enter pressed in one frame, released in the next: the release opens the
// draw view, the frame after it shows it.
bool pressStart(kite::Application& app, HomeScene& scene, Timing& out)
{
    kite::EventDispatcher* input = kite::Director::getInstance()->getEventDispatcher();
    kite::Director* director = kite::Director::getInstance();
    input->keyPressed(kite::KeyCode::Enter);
    runFrames(app, 0.1);
    const unsigned long drawn = director->getDrawnFrameCount();
    const auto start = Clock::now();
    input->keyReleased(kite::KeyCode::Enter);
    out.build = msSince(start);
    if (!app.step()) return false;
    out.total = msSince(start);
    const bool shown =
        scene.getCurrentView() == HomeScene::drawView && director->getDrawnFrameCount() > drawn;
    // The frames after it, while the wheel slides in: the slowest of them
    // (what the first frame leaves for later shows here).
    const auto end = Clock::now() + std::chrono::milliseconds(600);
    while (Clock::now() < end) {
        const auto frame = Clock::now();
        if (!app.step()) return false;
        out.slide = std::max(out.slide, msSince(frame));
        kite::Platform::get()->waitUntil(app.getNextFrameTime());
    }
    return shown;
}

// One run in this process: prints "first TOTAL BUILD SLIDE again TOTAL BUILD".
int runOnce(int count)
{
    const std::string home = benchDirectory("wheelbuild");
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    kite::setLogEcho(false);
    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    kite::Platform::set(platform.get());
    int status = 1;
    rememberTitles(count);
    AppDelegate app;
    // Without the app's pictures and fonts (a binary moved away from its
    // tree) the wheel would cost nothing to draw.
    const bool started = app.start();
    kite::FileUtils* files = kite::FileUtils::getInstance();
    if (started && !files->fullPathForFilename("fonts/DroidSansFallback.ttf").empty() &&
        !files->fullPathForFilename("images/default/wheel-outer.png").empty()) {
        runFrames(app, 0.5);
        HomeScene* scene = AppDelegate::homeScene();
        Timing first, again;
        if (scene && scene->getCurrentView() == HomeScene::enterTitleView && pressStart(app, *scene, first)) {
            runFrames(app, 0.5);
            kite::Director::getInstance()->getEventDispatcher()->keyReleased(kite::KeyCode::Back);
            runFrames(app, 0.5);
            if (scene->getCurrentView() == HomeScene::enterTitleView && pressStart(app, *scene, again)) {
                std::printf("first %.3f %.3f %.3f again %.3f %.3f\n", first.total, first.build, first.slide,
                            again.total, again.build);
                status = 0;
            }
        }
    }
    if (started && status != 0)
        std::fprintf(stderr, "wheel_build_bench: no draw view, or no fonts or pictures beside the program\n");
    if (started) app.finish();
    kite::TextureCache::getInstance()->clear();
    kite::AudioEngine::setInstance(nullptr);
    kite::Platform::set(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}

struct Figures {
    std::vector<double> first, firstBuild, slide, again, againBuild;
};

bool measureOnce(const std::string& self, int count, Figures& f)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::string output;
    if (!runChild(self, {self, "--once", std::to_string(count)}, env, output)) return false;
    std::istringstream lines(output);
    double a = 0, b = 0, e = 0, c = 0, d = 0;
    bool ok = false;
    for (std::string line; std::getline(lines, line);) {
        if (std::sscanf(line.c_str(), "first %lf %lf %lf again %lf %lf", &a, &b, &e, &c, &d) == 5) ok = true;
    }
    if (!ok) return false;
    f.first.push_back(a);
    f.firstBuild.push_back(b);
    f.slide.push_back(e);
    f.again.push_back(c);
    f.againBuild.push_back(d);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string size = "1536x2048";
    std::vector<int> counts;
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--once") == 0 && i + 1 < argc) return runOnce(std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strchr(argv[i], 'x'))
            size = argv[i];
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {2, 100, 999};
    if (std::find(counts.begin(), counts.end(), 2) == counts.end()) counts.insert(counts.begin(), 2);
    setenv("ROTASELECT_WINDOW_SIZE", size.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    const bool software = driver && std::strcmp(driver, "software") == 0;
    const double goal = software ? 100 : 50;

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::map<int, Figures> figures;
    // Counts take turns run by run, so a change in the machine's load falls
    // on all of them alike.
    for (int r = 0; r < runs; ++r) {
        for (int count : counts) {
            if (!measureOnce(self, count, figures[count]))
                std::fprintf(stderr, "wheel_build_bench: a run of %d options failed\n", count);
        }
    }
    std::printf("renderer %s, window %s, median of %d runs\n", driver && *driver ? driver : "(SDL's choice)",
                size.c_str(), runs);
    std::printf("%-12s %10s %10s %10s %10s %10s %10s %10s\n", "", "first ms", "build ms", "slide ms",
                "again ms", "build ms", "/ 2 opts", "/ goal");
    const double peer = median(figures[2].first);
    for (int count : counts) {
        const Figures& f = figures[count];
        if (f.first.empty()) {
            std::printf("%-12s %10s\n", (std::to_string(count) + " options").c_str(), "failed");
            continue;
        }
        const double first = median(f.first);
        std::printf("%-12s %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f\n",
                    (std::to_string(count) + " options").c_str(), first, median(f.firstBuild),
                    median(f.slide), median(f.again), median(f.againBuild), peer > 0 ? first / peer : 0.0,
                    first / goal);
    }
    return 0;
}
