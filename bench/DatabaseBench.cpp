// Saving and reading lists on a real disk (the store syncs at each commit,
// so tmpfs would hide the cost). The data directory is /work/tmp-bench, or
// ROTASELECT_BENCH_DIR when set.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchDirectory.h"
#include "Database.h"
#include "OptionList.h"
#include "core/Log.h"
#include "store/FileUtils.h"

namespace {

// A fresh data directory and an empty store for each benchmark.
struct Store {
    Store()
    {
        home = benchDirectory("db");
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        kite::setLogEcho(false);
        database.initDB();
    }
    ~Store()
    {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    std::string path() const { return kite::FileUtils::getInstance()->getWritablePath() + "option.db"; }
    std::string home;
    Database database;
};

std::vector<std::string> titles(int n)
{
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back("Option " + std::to_string(i));
    return out;
}

void BM_SaveListOf999Titles(benchmark::State& state)
{
    Store store;
    const auto list = titles(999);
    int id = 0;
    for (auto _ : state) {
        store.database.addOptionList("nine hundred ninety-nine", list);
        ++id;
        state.PauseTiming();
        store.database.removeOptionList(id);
        state.ResumeTiming();
    }
    state.counters["titles/s"] =
        benchmark::Counter(999.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveListOf999Titles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading back state.range(0) lists of state.range(1) titles each.
void BM_ReadBackLists(benchmark::State& state)
{
    Store store;
    const auto list = titles(static_cast<int>(state.range(1)));
    for (int l = 0; l < state.range(0); ++l) store.database.addOptionList("list " + std::to_string(l), list);
    for (auto _ : state) {
        const std::unique_ptr<kite::RefVector<OptionList>> lists = store.database.getAllRecords();
        benchmark::DoNotOptimize(lists->size());
    }
}
// Each list's titles are found through the (list, position) index.
BENCHMARK(BM_ReadBackLists)
    ->Args({100, 50})
    ->Args({10, 999})
    ->Args({100, 999})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The share of each operation spent on checking the file before use, for
// state.range(0) lists of state.range(1) titles.
void BM_FileCheck(benchmark::State& state)
{
    Store store;
    const auto list = titles(static_cast<int>(state.range(1)));
    for (int l = 0; l < state.range(0); ++l) store.database.addOptionList("list " + std::to_string(l), list);
    const std::string path = store.path();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA quick_check(1);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_FileCheck)->Args({100, 50})->Args({100, 999})->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole operation that touches little (deleting an id that is not there)
// on a store that was checked once: what every operation pays beside its
// own work now that the check is not repeated; BM_FileCheck beside it is
// what a check before each operation would add.
void BM_SmallOperation(benchmark::State& state)
{
    Store store;
    const auto list = titles(static_cast<int>(state.range(1)));
    for (int l = 0; l < state.range(0); ++l) store.database.addOptionList("list " + std::to_string(l), list);
    for (auto _ : state) store.database.removeOptionList(1000000);
}
BENCHMARK(BM_SmallOperation)->Args({100, 50})->Args({100, 999})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
