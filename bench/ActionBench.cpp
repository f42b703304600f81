// Per-frame cost of the action manager and the scheduler, and the cost of
// offering one touch to many listeners, headless.
#include <benchmark/benchmark.h>

#include "action/Action.h"
#include "action/ActionManager.h"
#include "action/Scheduler.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "system/Application.h"
#include "system/Director.h"
#include "testing/Harness.h"

namespace {

class EmptyApp : public kite::Application {
public:
    bool onLaunched() override
    {
        kite::Director::getInstance()->runWithScene(kite::Scene::create());
        return true;
    }
};

struct Stage {
    kite::testing::Harness harness;
    EmptyApp app;
    Stage()
    {
        harness.launch(app);
        kite::setLogSink(nullptr);
        kite::setLogEcho(false);
    }
    kite::Scene* scene() const { return kite::Director::getInstance()->getRunningScene(); }
};

// N nodes, each running a long chain like the flap's (repeat of a spawn of a
// callback and a swing), stepped one 1/60 s frame at a time.
void actionFrame(benchmark::State& state)
{
    Stage stage;
    const int n = static_cast<int>(state.range(0));
    int calls = 0;
    for (int i = 0; i < n; ++i) {
        kite::Node* node = kite::Node::create();
        stage.scene()->addChild(node);
        node->runAction(kite::Repeat::create(
            kite::Spawn::create({kite::CallFunc::create([&] { ++calls; }),
                                 kite::Sequence::create({kite::RotateBy::create(0.05f, 50),
                                                         kite::RotateBy::create(0.05f, -50),
                                                         kite::DelayTime::create(0.05f)})}),
            1000000));
    }
    kite::ActionManager* manager = kite::Director::getInstance()->getActionManager();
    for (auto _ : state) manager->update(1.0f / 60);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(actionFrame)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void scheduleFrame(benchmark::State& state)
{
    Stage stage;
    const int n = static_cast<int>(state.range(0));
    int calls = 0;
    for (int i = 0; i < n; ++i) {
        kite::Node* node = kite::Node::create();
        stage.scene()->addChild(node);
        node->schedule("tick", [&](float) { ++calls; });
    }
    kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
    for (auto _ : state) scheduler->update(1.0f / 60);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(scheduleFrame)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One tap offered to N non-swallowing listeners on N rows (the title table
// forwards every touch from each built row).
void tapThroughListeners(benchmark::State& state)
{
    Stage stage;
    const int n = static_cast<int>(state.range(0));
    kite::EventDispatcher* dispatcher = kite::Director::getInstance()->getEventDispatcher();
    int began = 0;
    for (int i = 0; i < n; ++i) {
        kite::Node* row = kite::Node::create();
        stage.scene()->addChild(row);
        kite::TouchListener* l = kite::TouchListener::create();
        l->setSwallowTouches(false);
        l->onTouchBegan = [&](kite::Touch*, kite::Event*) {
            ++began;
            return true;
        };
        dispatcher->addListenerWithSceneGraphPriority(l, row);
    }
    for (auto _ : state) {
        dispatcher->touchBegan(1, kite::Vec2(100, 100));
        dispatcher->touchEnded(1, kite::Vec2(100, 100));
    }
    benchmark::DoNotOptimize(began);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(tapThroughListeners)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
