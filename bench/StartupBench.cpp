// Process start to first frame: spawns the probe (next to this program),
// which reports the time from its spawn to the end of its first frame. Offscreen unless a display is
// chosen; the app runs from a data directory that already holds its
// settings after the first round (a second start, as most starts are).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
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
    const std::string dataHome =
        (std::filesystem::temp_directory_path() / "rotaselect-startup-bench").string();
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    const std::string path = probePath();
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::string spawned = std::to_string(static_cast<double>(now.tv_sec) * 1e9 + now.tv_nsec);
        pid_t pid = 0;
        char* args[] = {const_cast<char*>(path.c_str()), const_cast<char*>(mode),
                        const_cast<char*>(spawned.c_str()), nullptr};
        const int spawnError = posix_spawn(&pid, path.c_str(), &actions, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string reply;
        char buffer[64];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            reply.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        int status = 0;
        if (spawnError == 0) waitpid(pid, &status, 0);
        if (spawnError != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty()) {
            state.SkipWithError("the probe failed");
            return;
        }
        state.SetIterationTime(std::strtod(reply.c_str(), nullptr) / 1000.0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
}

void engineStart(benchmark::State& state)
{
    startToFirstFrame(state, "engine");
}
void appStart(benchmark::State& state)
{
    startToFirstFrame(state, "app");
}
BENCHMARK(engineStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(appStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
