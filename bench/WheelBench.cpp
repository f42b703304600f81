// How fast a wheel is built, drawn while it spins, and re-coloured, headless
// at 768 x 1024.
#include <benchmark/benchmark.h>

#include "Config.h"
#include "Wheel.h"
#include "WheelBenchApp.h"
#include "core/Log.h"
#include "store/KeyValueStore.h"
#include "testing/Harness.h"

namespace {

// A launched headless app with the log kept out of memory.
struct Stage {
    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
    WheelBenchApp app;
    Stage()
    {
        harness.launch(app);
        kite::setLogSink(nullptr);
        kite::setLogEcho(false);
        kite::KeyValueStore::getInstance()->setString("currentTheme", "default");
    }
    Wheel* addWheel(int n, kite::RefVector<WheelItem>& items)
    {
        auto* wheel = new Wheel(n, &items);
        wheel->setAnchorPoint({0, 0});
        wheel->setPosition(768, 1024);
        app.container->addChild(wheel);
        return wheel;
    }
};

// From the constructor to the first frame on screen.
void buildToFirstFrame(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Stage stage;
    kite::RefVector<WheelItem> items;
    for (auto _ : state) {
        state.PauseTiming();
        WheelBenchApp::fillItems(items, n);
        state.ResumeTiming();

        Wheel* wheel = stage.addWheel(n, items);
        stage.harness.frame();

        state.PauseTiming();
        wheel->removeFromParent();
        items.clear();
        stage.harness.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(buildToFirstFrame)->Arg(7)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of a spin: the wheel layer turns, everything is drawn. The
// second argument switches the render cache off to compare.
void spinFrame(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool cached = state.range(1) != 0;
    Stage stage;
    kite::RefVector<WheelItem> items;
    WheelBenchApp::fillItems(items, n);
    Wheel* wheel = stage.addWheel(n, items);
    wheel->getWheelLayer()->setRenderCacheEnabled(cached);
    stage.harness.frame();
    float rotation = 0;
    for (auto _ : state) {
        rotation += 7.3f;
        wheel->getWheelLayer()->setRotation(rotation);
        stage.harness.frame();
    }
    state.SetLabel(cached ? "render cache" : "drawn directly");
    wheel->removeFromParent();
}
BENCHMARK(spinFrame)
    ->Args({999, 1})
    ->Args({999, 0})
    ->Args({7, 1})
    ->Args({7, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A spin frame of a 999-option wheel, whose loupe shows new sectors every
// frame (the wheel turns 0.9 degrees, two and a half sectors), against the
// same frame with the wheel rocking inside one sector (the loupe has
// nothing to change, the turned wheel costs the same to draw). The
// difference is the loupe's cost, to be held under 1 ms.
void loupeFrame(benchmark::State& state)
{
    const bool moving = state.range(0) != 0;
    Stage stage;
    kite::RefVector<WheelItem> items;
    WheelBenchApp::fillItems(items, 999);
    Wheel* wheel = stage.addWheel(999, items);
    stage.harness.frame();
    // The middle of sector 125, well off the axes.
    const float middle = -125.5f * 360.0f / 999.0f;
    float rotation = middle;
    bool rock = false;
    for (auto _ : state) {
        rock = !rock;
        rotation = moving ? rotation - 0.9f : middle + (rock ? 0.05f : -0.05f);
        wheel->getWheelLayer()->setRotation(rotation);
        stage.harness.frame();
    }
    state.SetLabel(moving ? "loupe follows" : "loupe still");
    wheel->removeFromParent();
}
BENCHMARK(loupeFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Colouring every label by its option's status, as a replay does; with the
// second argument, also the frame that redraws the cached wheel.
void recolourLabels(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool withFrame = state.range(1) != 0;
    Stage stage;
    kite::RefVector<WheelItem> items;
    WheelBenchApp::fillItems(items, n);
    Wheel* wheel = stage.addWheel(n, items);
    stage.harness.frame();
    bool drawn = false;
    for (auto _ : state) {
        // Every other option drawn, alternating, so each pass changes colours.
        drawn = !drawn;
        for (std::size_t j = 0; j < items.size(); ++j) items[j]->setStatus(((j % 2) != 0) == drawn);
        for (WheelItem* item : items) {
            for (kite::Label* label : item->getLabelList()) {
                label->setColor(item->getStatus() ? kite::Color3B::white() : kite::Color3B::red());
            }
        }
        if (withFrame) stage.harness.frame();
    }
    state.SetLabel(withFrame ? "and the redraw" : "colours only");
    wheel->removeFromParent();
}
BENCHMARK(recolourLabels)->Args({999, 0})->Args({999, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
