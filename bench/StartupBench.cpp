// Process start to first frame: spawns the probe (next to this program),
// which reports the time from its spawn to the end of its first frame, as
// the app, as the engine alone and as a bare SDL window (the peer: SDL
// opening the same window with the same kind of renderer and presenting
// once). Each round starts all three, in turn and in a rotating order, so
// the ratio app / bare compares starts made under the same load.
//
// Cases: a real window (the DISPLAY, e.g. Xvfb) with the OpenGL renderer and
// with the software one (SDL_FRAMEBUFFER_ACCELERATION=0), and the offscreen
// driver; each at 1536 x 2048 (the design size) and 768 x 1024. Window
// cases are skipped without a display. The app runs from a data directory
// that already holds its settings after a first, untimed start (a second
// start, as most starts are; each program has its own). Figures are
// medians: app_ms, engine_ms, bare_ms, and app/bare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BenchDirectory.h"
#include "BenchProcess.h"

extern char** environ;

namespace {

std::string probePath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "first_frame_probe").string();
}

struct Case {
    const char* name;      // what the case is called in the table
    bool window;           // a real window on the DISPLAY, else offscreen
    const char* renderer;  // SDL_RENDER_DRIVER
    const char* size;      // ROTASELECT_WINDOW_SIZE
};

// The probe's environment: this one's, with the video and render drivers,
// the window size and the data directory of the case.
std::vector<std::string> environmentFor(const Case& c, const std::string& dataHome)
{
    static const std::array<const char*, 6> replaced = {"SDL_VIDEODRIVER=",        "SDL_RENDER_DRIVER=",
                                                        "SDL_FRAMEBUFFER_ACCELERATION=", "ROTASELECT_WINDOW_SIZE=",
                                                        "XDG_DATA_HOME=",          "SDL_AUDIODRIVER="};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const bool ours = std::any_of(replaced.begin(), replaced.end(),
                                      [&](const char* prefix) { return std::strncmp(*e, prefix, std::strlen(prefix)) == 0; });
        if (!ours) env.emplace_back(*e);
    }
    if (!c.window) env.emplace_back("SDL_VIDEODRIVER=offscreen");
    env.emplace_back(std::string("SDL_RENDER_DRIVER=") + c.renderer);
    if (std::strcmp(c.renderer, "software") == 0) env.emplace_back("SDL_FRAMEBUFFER_ACCELERATION=0");
    env.emplace_back(std::string("ROTASELECT_WINDOW_SIZE=") + c.size);
    env.emplace_back("XDG_DATA_HOME=" + dataHome);
    // The machines this runs on have no sound card; a desktop with one
    // keeps its own choice.
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    env.emplace_back(std::string("SDL_AUDIODRIVER=") + (audio && *audio ? audio : "dummy"));
    return env;
}

// One start of the probe in `mode`: milliseconds from spawn to the end of
// its first frame, or nothing when it failed.
std::optional<double> startOnce(const std::string& path, const char* mode, std::vector<std::string>& env)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::string spawned =
        std::to_string(static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec));
    std::string reply;
    if (!runChild(path, {path, mode, spawned}, env, reply) || reply.empty()) return std::nullopt;
    return std::strtod(reply.c_str(), nullptr);
}

void startToFirstFrame(benchmark::State& state, Case c)
{
    if (c.window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display for a real window (set DISPLAY, e.g. to an Xvfb)");
        return;
    }
    const std::string dataHome = benchDirectory("rotaselect-startup");
    constexpr std::array<const char*, 3> modes = {"app", "engine", "bare"};
    // Each program has its own data, as two programs on a desktop would.
    std::array<std::vector<std::string>, 3> env;
    for (std::size_t m = 0; m < modes.size(); ++m) env[m] = environmentFor(c, dataHome + "/" + modes[m]);
    const std::string path = probePath();
    // The first start writes the settings and brings the files into memory.
    for (std::size_t m = 0; m < modes.size(); ++m) {
        const char* mode = modes[m];
        if (!startOnce(path, mode, env[m])) {
            state.SkipWithError((std::string("the probe failed to start as ") + mode).c_str());
            return;
        }
    }
    std::array<std::vector<double>, 3> times;
    std::size_t round = 0;
    for (auto _ : state) {
        double appTime = 0;
        for (std::size_t i = 0; i < modes.size(); ++i) {
            const std::size_t m = (round + i) % modes.size();
            const std::optional<double> ms = startOnce(path, modes[m], env[m]);
            if (!ms) {
                state.SkipWithError((std::string("the probe failed as ") + modes[m]).c_str());
                return;
            }
            times[m].push_back(*ms);
            if (m == 0) appTime = *ms;
        }
        ++round;
        state.SetIterationTime(appTime / 1000.0);
    }
    const double app = median(times[0]), engine = median(times[1]), bare = median(times[2]);
    state.counters["app_ms"] = app;
    state.counters["engine_ms"] = engine;
    state.counters["bare_ms"] = bare;
    state.counters["app/bare"] = bare > 0 ? app / bare : 0;
    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
}

const bool registered = [] {
    const std::array<Case, 6> cases = {{
        {"window/opengl/1536x2048", true, "opengl", "1536x2048"},
        {"window/opengl/768x1024", true, "opengl", "768x1024"},
        {"window/software/1536x2048", true, "software", "1536x2048"},
        {"window/software/768x1024", true, "software", "768x1024"},
        {"offscreen/software/1536x2048", false, "software", "1536x2048"},
        {"offscreen/software/768x1024", false, "software", "768x1024"},
    }};
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string("start/") + c.name).c_str(), startToFirstFrame, c)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(15);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
