#pragma once
// What the benchmarks that run the real app as child processes share.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/KeyValueStore.h"

// The middle value (0 for none).
inline double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs `path` with `args` (the first is the program's own name) in the
// environment `env`, collecting its standard output; true when it exited 0.
inline bool runChild(const std::string& path, std::vector<std::string> args, std::vector<std::string> env,
                     std::string& output)
{
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    output.clear();
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawnError = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    return spawnError == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Remembered titles "Option 1" to "Option N" in the store of the current
// data directory, so the app opens on the enter-titles view.
inline void rememberTitles(int count)
{
    kite::KeyValueStore* store = kite::KeyValueStore::getInstance();
    for (int i = 0; i < count; ++i) store->setString("title" + std::to_string(i), "Option " + std::to_string(i + 1));
    store->setInt("numOfOptions", count);
    store->flush();
    kite::KeyValueStore::destroyInstance();
}
