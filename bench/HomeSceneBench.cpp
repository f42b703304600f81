// The scene with 999 options: relaunching on 999 remembered titles, committing
// 999 titles (store writes and flush included), and a frame of the draw view
// while a 999-option wheel spins. Headless at 768 x 1024; the data directory
// is on a real disk (/work/tmp-bench, or ROTASELECT_BENCH_DIR), because the
// flush syncs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "BenchDirectory.h"
#include "AppDelegate.h"
#include "HomeScene.h"
#include "ResultHistory.h"
#include "Wheel.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "testing/Harness.h"

namespace {

// A data directory whose store remembers 999 titles.
struct RememberedHome {
    std::string home = benchDirectory("scene");
    RememberedHome()
    {
        kite::testing::Harness::Options options;
        options.dataHome = home;
        kite::testing::Harness harness(options);
        AppDelegate app;
        harness.launch(app);
        kite::KeyValueStore* store = kite::KeyValueStore::getInstance();
        for (int i = 0; i < 999; ++i)
            store->setString("title" + std::to_string(i), "Option " + std::to_string(i + 1));
        store->setInt("numOfOptions", 999);
        store->flush();
        harness.shutdown();
    }
    ~RememberedHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};

kite::testing::Harness::Options quiet(const std::string& home)
{
    kite::testing::Harness::Options options;
    options.dataHome = home;
    options.drawEveryFrame = true;
    return options;
}

// A relaunch inside the process (the app built again on the store's file,
// not a new process) to the first frame of the enter-titles view with 999
// rows: what the app itself spends; startup_bench times whole processes.
void relaunchOn999RememberedTitles(benchmark::State& state)
{
    kite::setLogEcho(false);
    RememberedHome data;
    kite::testing::Harness harness(quiet(data.home));
    AppDelegate app;
    for (auto _ : state) {
        harness.launch(app);

        state.PauseTiming();
        HomeScene* home = AppDelegate::homeScene();
        if (!home || home->getCurrentView() != HomeScene::enterTitleView) {
            state.SkipWithError("did not open on the enter-titles view");
        }
        harness.shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(relaunchOn999RememberedTitles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Committing 999 titles: the option items, 1000 store writes and the flush.
void commit999Titles(benchmark::State& state)
{
    kite::setLogEcho(false);
    RememberedHome data;
    kite::testing::Harness harness(quiet(data.home));
    AppDelegate app;
    harness.launch(app);
    HomeScene* home = AppDelegate::homeScene();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A changed title each round, so every flush has something to write.
        home->getTitleList()->at(0)->setString("Round " + std::to_string(++round));
        state.ResumeTiming();

        home->saveTitleListToLocalDb();
    }
    harness.shutdown();
}
BENCHMARK(commit999Titles)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the draw view while a 999-option wheel spins.
void drawViewFrameDuringSpin(benchmark::State& state)
{
    kite::setLogEcho(false);
    RememberedHome data;
    kite::testing::Harness harness(quiet(data.home));
    AppDelegate app;
    harness.launch(app);
    HomeScene* home = AppDelegate::homeScene();
    home->showDrawView();
    harness.advance(0.6);

    Wheel* wheel = home->getWheel();
    const kite::Vec2 c = wheel->getPosition();
    auto at = [&](float degrees) {
        const float a = degrees * 3.14159265f / 180;
        return c + kite::Vec2(400 * std::cos(a), 400 * std::sin(a));
    };
    auto startSpin = [&] {
        harness.touchDown(at(45));
        harness.frame();
        for (int k = 0; k <= 10; ++k) {
            harness.touchMove(at(45 + 6.0f * static_cast<float>(k)));
            harness.frame();
        }
        harness.touchUp(at(105));
        harness.frame();
    };
    startSpin();
    int frames = 0;
    for (auto _ : state) {
        harness.frame();
        // Spin again before this one ends (7.5 s), so every frame turns.
        if (++frames % 400 == 0) {
            state.PauseTiming();
            harness.advance(3);
            if (home->getCurrentView() == HomeScene::resultView) home->replay();
            harness.advance(1);
            startSpin();
            state.ResumeTiming();
        }
    }
    harness.shutdown();
}
BENCHMARK(drawViewFrameDuringSpin)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the history popup on a full history (10,000 results) over the
// draw view of a 999-option wheel, to its first drawn frame: reading the
// results and the wheel's win counts, building the rows in view, drawing.
void openFullHistory(benchmark::State& state)
{
    kite::setLogEcho(false);
    RememberedHome data;
    {
        std::vector<ResultHistory::Entry> entries;
        for (int i = 1; i <= ResultHistory::capacity; ++i) {
            ResultHistory::Entry e;
            e.id = i;
            e.time = 1'700'000'000 + i * 60;
            e.title = "Option " + std::to_string(i % 999 + 1);
            e.options = 999;
            entries.push_back(std::move(e));
        }
        ResultHistory(data.home + "/rotaselect/option.db").restore(entries);
    }
    kite::testing::Harness harness(quiet(data.home));
    AppDelegate app;
    harness.launch(app);
    HomeScene* home = AppDelegate::homeScene();
    home->showDrawView();
    harness.advance(0.6);
    for (auto _ : state) {
        home->addHistoryPopup();
        harness.frame();
        state.PauseTiming();
        home->removeAllPopup();
        harness.frame();
        state.ResumeTiming();
    }
    state.counters["results"] = static_cast<double>(home->getHistory()->latest(ResultHistory::capacity).size());
    harness.shutdown();
}
BENCHMARK(openFullHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
