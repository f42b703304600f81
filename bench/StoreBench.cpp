// Writing many settings and making them durable, on a real disk (see
// BenchDirectory.h).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "BenchDirectory.h"
#include "core/Log.h"
#include "store/KeyValueStore.h"

namespace {

// 1000 remembered titles ("title0" ... "title999"), then one flush (what
// saving a full wheel's titles costs) or one commit without fsync (what
// follows every event).
void writeThousandStringKeys(benchmark::State& state, bool durable)
{
    const std::string root = benchDirectory("store");
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    kite::KeyValueStore::destroyInstance();
    kite::KeyValueStore* store = kite::KeyValueStore::getInstance();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 1000; ++i) {
            store->setString("title" + std::to_string(i),
                             "Option " + std::to_string(i) + " #" + std::to_string(round));
        }
        if (durable) {
            store->flush();
        } else {
            store->commitPending();
        }
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(store->getFilePath()));
    kite::KeyValueStore::destroyInstance();
    std::filesystem::remove_all(root);
}

void BM_Write1000StringKeysThenFlush(benchmark::State& state) { writeThousandStringKeys(state, true); }
BENCHMARK(BM_Write1000StringKeysThenFlush)->Unit(benchmark::kMillisecond);

void BM_Write1000StringKeysThenCommit(benchmark::State& state) { writeThousandStringKeys(state, false); }
BENCHMARK(BM_Write1000StringKeysThenCommit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
