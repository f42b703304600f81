// Laying out the labels of a full wheel.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/headless/MemoryDevice.h"
#include "backend/sdl/SdlFontRasterizer.h"
#include "core/Ref.h"
#include "core/RefPtr.h"
#include "render/GlyphCache.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "store/FileUtils.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/RenderView.h"
#include "testing/Harness.h"

namespace {

void setUpFonts()
{
    kite::installMemoryServices();
    kite::FileUtils::getInstance()->addSearchPath(ROTASELECT_SOURCE_DIR);
}

// 999 labels "Option N" in the app font with the wheel's wrap width, as a
// wheel of 999 options makes them. The glyph cache is warm after the first
// round, as it is for every wheel after the first.
void BM_Layout999Labels(benchmark::State& state)
{
    setUpFonts();
    const float size = static_cast<float>(state.range(0));
    std::vector<kite::RefPtr<kite::Label>> labels;
    labels.reserve(999);
    for (auto _ : state) {
        for (int i = 1; i <= 999; ++i) {
            kite::Label* label = kite::Label::createWithTTF("Option " + std::to_string(i),
                                                            "fonts/DroidSansFallback.ttf", size);
            label->setMaxLineWidth(280);
            label->setLineHeight(size - 5);
            labels.emplace_back(label);
        }
        benchmark::DoNotOptimize(labels.back()->getContentSize());
        state.PauseTiming();
        labels.clear();
        kite::AutoreleasePool::drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Layout999Labels)->Arg(18)->Arg(65)->Unit(benchmark::kMillisecond);

// The same as the first labels of a process lay them out: each round starts
// with no face open and nothing measured (a new font rasteriser, the glyph
// cache emptied with it), so the faces are opened again and every character
// is measured again. Emptying the glyph cache alone costs nothing to refill:
// the rasteriser keeps its faces open, and the labels need the measures of
// a dozen characters, not bitmaps. Compare with BM_Layout999Labels.
void BM_Layout999LabelsColdCache(benchmark::State& state)
{
    setUpFonts();
    const float size = static_cast<float>(state.range(0));
    std::vector<kite::RefPtr<kite::Label>> labels;
    labels.reserve(999);
    for (auto _ : state) {
        state.PauseTiming();
        kite::FontRasterizer::setInstance(std::make_unique<kite::SdlFontRasterizer>());
        kite::GlyphCache::getInstance()->clear();
        state.ResumeTiming();
        for (int i = 1; i <= 999; ++i) {
            kite::Label* label = kite::Label::createWithTTF("Option " + std::to_string(i),
                                                            "fonts/DroidSansFallback.ttf", size);
            label->setMaxLineWidth(280);
            label->setLineHeight(size - 5);
            labels.emplace_back(label);
        }
        benchmark::DoNotOptimize(labels.back()->getContentSize());
        state.PauseTiming();
        labels.clear();
        kite::AutoreleasePool::drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Layout999LabelsColdCache)->Arg(18)->Arg(65)->Unit(benchmark::kMillisecond);

// An app with an empty scene in the 1536 × 2048 design area.
class EmptyApp : public kite::Application {
public:
    bool onLaunched() override
    {
        kite::Director* director = kite::Director::getInstance();
        kite::RenderView* view = kite::RenderView::create("Rotaselect");
        director->setRenderView(view);
        view->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        director->runWithScene(kite::Scene::create());
        return true;
    }
};

// The first frame that shows 999 new labels: each is rasterised into its own
// texture at the frame's pixel scale (768 × 1024 headless: half the design
// size). The counter estimates the texture memory.
void BM_FirstFrameOf999Labels(benchmark::State& state)
{
    const float size = static_cast<float>(state.range(0));
    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
    EmptyApp app;
    harness.launch(app);
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    const float scale = 0.5f;
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene->removeAllChildren();
        bytes = 0;
        for (int i = 1; i <= 999; ++i) {
            kite::Label* label = kite::Label::createWithTTF("Option " + std::to_string(i),
                                                            "fonts/DroidSansFallback.ttf", size);
            label->setMaxLineWidth(280);
            label->setPosition(768, 1024);
            scene->addChild(label);
            kite::Rect bounds;
            if (label->getDrawBounds(bounds))
                bytes += bounds.size.width * scale * bounds.size.height * scale * 4;
        }
        state.ResumeTiming();
        harness.frame();
    }
    state.counters["texture_MB"] = bytes / (1 << 20);
}
BENCHMARK(BM_FirstFrameOf999Labels)->Arg(18)->Arg(65)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
