// Resident memory of the real app showing a 999-option wheel in a real
// window, against a bare SDL window of the same renderer and size measured
// in the same run, and against the goal (100 MB with the software
// renderer, 150 MB with OpenGL).
//
//   memory_bench [--runs N] [WxH...] [opengl|software...]
//                (default: 3 runs, 1536x2048 and 768x1024, both renderers)
//
// Each case is a fresh process (this program again, as a probe), so what
// one case leaves behind never counts in the next. The app probe starts on
// 999 remembered titles, opens the draw view and spins the wheel; it reads
// VmRSS (resident now) and VmHWM (the most it was resident) from
// /proc/self/status with the view shown, during the spin and after it, and
// the share of a core the process used over the seconds before each reading
// (while shown its spin hint sways; after the spin the screen is still)
// (ROTASELECT_MEMORY_SMAPS=DIR keeps a copy of /proc/self/smaps there, as
// DIR/app-shown.smaps, DIR/bare-shown.smaps and so on). The
// bare probe opens an SDL window with the same renderer, presents one
// cleared frame and reads the same. Figures are the median over the runs.
// The window is SDL's (DISPLAY, else the offscreen driver); the software
// renderer runs with SDL_FRAMEBUFFER_ACCELERATION=0, as the app is run.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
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
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "system/Platform.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int titleCount = 999;

// Kilobytes of a line of /proc/self/status ("VmRSS:   123 kB").
long statusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
    return -1;
}

// Which probe this process is ("app" or "bare"), naming its smaps copies.
const char* probeKind = "app";

// Seconds of CPU (all threads) the process has used so far.
double cpuSeconds()
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// One probe's line: stage, resident, its peak, anonymous and file-backed
// resident kilobytes, and the percent of a core used since `since` (CPU
// seconds) over `wall` seconds.
void report(const char* stage, double since, double wall)
{
    std::printf("%s %ld %ld %ld %ld %.2f\n", stage, statusKilobytes("VmRSS"), statusKilobytes("VmHWM"),
                statusKilobytes("RssAnon"), statusKilobytes("RssFile"), 100 * (cpuSeconds() - since) / wall);
    std::fflush(stdout);
    // A copy of the process's map for finding where the memory goes.
    if (const char* dir = std::getenv("ROTASELECT_MEMORY_SMAPS")) {
        std::ifstream in("/proc/self/smaps");
        std::ofstream out(std::string(dir) + "/" + probeKind + "-" + stage + ".smaps");
        out << in.rdbuf();
    }
}

void runFrames(kite::Application& app, double seconds)
{
    kite::Platform* platform = kite::Platform::get();
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (!app.step()) break;
        platform->waitUntil(app.getNextFrameTime());
    }
}

int probeApp()
{
    const std::string home = benchDirectory("memory");
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    kite::Platform::set(platform.get());
    rememberTitles(titleCount);
    int code = 1;
    {
        AppDelegate app;
        if (platform->createWindow("Rotaselect", app.getSurfaceAttributes()) && app.start()) {
            runFrames(app, 0.3);
            HomeScene* scene = AppDelegate::homeScene();
            if (scene && scene->getCurrentView() == HomeScene::enterTitleView) {
                scene->showDrawView();
                // The view settles: its entrance played, only the hint sways.
                runFrames(app, 3.0);
                double since = cpuSeconds();
                runFrames(app, 3.0);
                report("shown", since, 3.0);
                if (Wheel* wheel = scene->getWheel()) {
                    since = cpuSeconds();
                    wheel->spinByKey();
                    runFrames(app, 2.0);
                    report("spinning", since, 2.0);
                    // The turn takes 7.5 s, the result a second more; then
                    // the screen stays still long enough for what only the
                    // spin needed to go.
                    runFrames(app, 9.0);
                    since = cpuSeconds();
                    runFrames(app, 3.0);
                    report("after", since, 3.0);
                    code = 0;
                }
            }
            app.finish();
        }
    }
    kite::TextureCache::getInstance()->clear();
    kite::AudioEngine::setInstance(nullptr);
    kite::Platform::set(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return code;
}

// The least a process showing this renderer at this size holds: SDL, the
// renderer and one presented frame.
int probeBare(int width, int height)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 40, 40, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    const double since = cpuSeconds();
    SDL_Delay(300);
    report("shown", since, 0.3);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

struct Sample {
    double rss = 0, hwm = 0, anon = 0, file = 0;  // MB
    double cpu = 0;                               // percent of a core
};

// Spawns this program as a probe and reads its stages.
std::map<std::string, Sample> runProbe(const std::string& kind, const std::string& size, const std::string& driver)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("SDL_RENDER_DRIVER=", 0) == 0 || entry.rfind("SDL_FRAMEBUFFER_ACCELERATION=", 0) == 0 ||
            entry.rfind("ROTASELECT_WINDOW_SIZE=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("SDL_RENDER_DRIVER=" + driver);
    env.push_back(std::string("SDL_FRAMEBUFFER_ACCELERATION=") + (driver == "software" ? "0" : "1"));
    env.push_back("ROTASELECT_WINDOW_SIZE=" + size);
    std::map<std::string, Sample> stages;
    std::string reply;
    if (!runChild(self, {self, "--probe", kind, size}, env, reply)) return stages;
    std::istringstream lines(reply);
    std::string stage;
    long rss = 0, hwm = 0, anon = 0, file = 0;
    double cpu = 0;
    while (lines >> stage >> rss >> hwm >> anon >> file >> cpu)
        stages[stage] = Sample{rss / 1024.0, hwm / 1024.0, anon / 1024.0, file / 1024.0, cpu};
    return stages;
}

Sample medianOf(const std::vector<Sample>& runs)
{
    Sample m;
    auto pick = [&](double Sample::*field) {
        std::vector<double> v;
        for (const Sample& s : runs) v.push_back(s.*field);
        return median(v);
    };
    m.rss = pick(&Sample::rss);
    m.hwm = pick(&Sample::hwm);
    m.anon = pick(&Sample::anon);
    m.file = pick(&Sample::file);
    m.cpu = pick(&Sample::cpu);
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 3 && std::strcmp(argv[1], "--probe") == 0) {
        probeKind = argv[2];
        kite::setLogEcho(false);
        int width = 0, height = 0;
        if (std::sscanf(argv[3], "%dx%d", &width, &height) != 2) return 2;
        return std::strcmp(argv[2], "app") == 0 ? probeApp() : probeBare(width, height);
    }

    int runs = 3;
    std::vector<std::string> sizes, drivers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strchr(argv[i], 'x')) sizes.push_back(argv[i]);
        else drivers.push_back(argv[i]);
    }
    if (sizes.empty()) sizes = {"1536x2048", "768x1024"};
    if (drivers.empty()) drivers = {"opengl", "software"};

    std::printf("resident memory, MB (median of %d runs); app: %d remembered titles, draw view\n", runs, titleCount);
    std::printf("%-9s %-10s %-9s %8s %8s %8s %8s %8s %8s %6s %14s %8s\n", "renderer", "size", "stage", "app", "peak",
                "anon", "files", "bare", "app-bare", "goal", "app / goal", "cpu %");
    for (const std::string& driver : drivers) {
        const double goal = driver == "software" ? 100 : 150;
        for (const std::string& size : sizes) {
            std::map<std::string, std::vector<Sample>> app;
            std::vector<Sample> bare;
            for (int r = 0; r < runs; ++r) {
                for (const auto& [stage, sample] : runProbe("app", size, driver)) app[stage].push_back(sample);
                const auto b = runProbe("bare", size, driver);
                if (b.count("shown")) bare.push_back(b.at("shown"));
            }
            const Sample peer = medianOf(bare);
            for (const char* stage : {"shown", "spinning", "after"}) {
                if (!app.count(stage)) {
                    std::printf("%-9s %-10s %-9s %8s\n", driver.c_str(), size.c_str(), stage, "failed");
                    continue;
                }
                const Sample s = medianOf(app[stage]);
                std::printf("%-9s %-10s %-9s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %6.0f %14.2f %8.1f\n", driver.c_str(),
                            size.c_str(), stage, s.rss, s.hwm, s.anon, s.file, peer.rss, s.rss - peer.rss, goal,
                            s.rss / goal, s.cpu);
            }
        }
    }
    return 0;
}
