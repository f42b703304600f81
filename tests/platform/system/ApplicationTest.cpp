#include <gtest/gtest.h>

#include <vector>

#include "action/Action.h"
#include "scene/Scene.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"
#include "testing/Harness.h"

namespace {

// An app as small as can be: one scene with a node that moves, stopping and
// starting the animation on background and foreground as a real app does.
class TinyApp : public kite::Application {
public:
    bool onLaunched() override
    {
        kite::Director* director = kite::Director::getInstance();
        kite::RenderView* view = director->getRenderView();
        if (!view) {
            view = kite::RenderView::create("Tiny");
            director->setRenderView(view);
        }
        view->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        kite::Scene* scene = kite::Scene::create();
        mover = kite::Node::create();
        scene->addChild(mover);
        mover->runAction(kite::MoveBy::create(2.0f, {200, 0}));
        mover->schedule("frames", [this](float dt) {
            ++frames;
            elapsed += dt;
            if (endAfter > 0 && frames == endAfter) kite::Director::getInstance()->end();
        });
        director->runWithScene(scene);
        return launchSucceeds;
    }
    void onEnterBackground() override { kite::Director::getInstance()->stopAnimation(); }
    void onEnterForeground() override { kite::Director::getInstance()->startAnimation(); }

    kite::Node* mover = nullptr;
    int frames = 0;
    double elapsed = 0;
    int endAfter = 0;
    bool launchSucceeds = true;
};

TEST(Application, BackgroundStopsTimeAndForegroundResumesWhereItStood)
{
    kite::testing::Harness harness;
    TinyApp app;
    ASSERT_TRUE(harness.launch(app));
    harness.advance(0.5);
    const float x = app.mover->getPositionX();
    EXPECT_NEAR(x, 200 * (0.5f + 1.0f / 60) / 2, 1.0f);

    harness.enterBackground();
    harness.advance(5);
    EXPECT_EQ(app.mover->getPositionX(), x);

    harness.enterForeground();
    harness.advance(3);
    EXPECT_FLOAT_EQ(app.mover->getPositionX(), 200);
}

TEST(Application, FramesInWhichNothingChangedAreNotDrawnAgain)
{
    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
    TinyApp app;
    ASSERT_TRUE(harness.launch(app));
    kite::Director* director = kite::Director::getInstance();
    auto drawnDuring = [&](double seconds) {
        const unsigned long before = director->getDrawnFrameCount();
        harness.advance(seconds);
        return director->getDrawnFrameCount() - before;
    };
    // While the node moves every frame is drawn; once it rests, none.
    EXPECT_EQ(drawnDuring(1), 60u);
    harness.advance(1.5);
    EXPECT_EQ(drawnDuring(1), 0u);
    // One change, one frame; a lost window, one frame.
    app.mover->setColor({10, 20, 30});
    EXPECT_EQ(drawnDuring(1), 1u);
    director->requestRedraw();
    EXPECT_EQ(drawnDuring(1), 1u);
    // The picture is still there to look at.
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(harness.screenshot(pixels, w, h));
}

TEST(Application, RunLoopSleepsToSixtyFramesASecondAndEnds)
{
    kite::testing::Harness harness;
    TinyApp app;
    app.endAfter = 120;
    // The headless clock moves only when the loop waits, so the time it shows
    // at the end is what the loop slept: two seconds for 120 frames.
    const double start = kite::Platform::get()->now();
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.frames, 120);
    EXPECT_NEAR(kite::Platform::get()->now() - start, 2.0, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(app.elapsed, 2.0, 2.0 / 60);
    EXPECT_EQ(kite::Director::getInstance()->getRunningScene(), nullptr);
}

TEST(Application, FailedLaunchEndsTheRunWithAnError)
{
    kite::testing::Harness harness;
    TinyApp app;
    app.launchSucceeds = false;
    EXPECT_EQ(app.run(), 1);
}

}  // namespace
