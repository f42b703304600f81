// Process start to first frame: spawns the probe (next to this program) and
// waits for it to end after its first frame. Offscreen unless a display is
// chosen; the app runs from a data directory that already holds its
// settings after the first round (a second start, as most starts are).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

std::string probePath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "first_frame_probe").string();
}

void startToFirstFrame(benchmark::State& state, const char* mode)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string dataHome = (std::filesystem::temp_directory_path() / "rotaselect-startup-bench").string();
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    const std::string path = probePath();
    for (auto _ : state) {
        pid_t pid = 0;
        char* args[] = {const_cast<char*>(path.c_str()), const_cast<char*>(mode), nullptr};
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, args, environ) != 0) {
            state.SkipWithError("cannot start the probe");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the probe failed");
            return;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
}

void engineStart(benchmark::State& state) { startToFirstFrame(state, "engine"); }
void appStart(benchmark::State& state) { startToFirstFrame(state, "app"); }
BENCHMARK(engineStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(appStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
