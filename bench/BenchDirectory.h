#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh directory for a benchmark's files on a real disk, because the
// store and the database sync what they write and tmpfs would hide that
// cost: under ROTASELECT_BENCH_DIR when set, else /work/tmp-bench.
inline std::string benchDirectory(const std::string& prefix)
{
    const char* dir = std::getenv("ROTASELECT_BENCH_DIR");
    const std::string base = dir && *dir ? dir : "/work/tmp-bench";
    std::error_code error;
    std::filesystem::create_directories(base, error);
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return base;
    return pattern;
}
