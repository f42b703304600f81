#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "scene/Node.h"
#include "scene/Scene.h"
#include "system/Application.h"
#include "system/Director.h"
#include "testing/Harness.h"

namespace stage {

// The smallest app there is: one empty running scene for a test to fill.
class EmptyApp : public kite::Application {
public:
    bool onLaunched() override
    {
        kite::Scene* scene = kite::Scene::create();
        if (!scene) return false;
        kite::Director::getInstance()->runWithScene(scene);
        return true;
    }
};

// A launched headless app with an empty scene; nodes added to `scene()` are
// on stage.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<kite::testing::Harness>();
        ASSERT_TRUE(harness->launch(app));
        ASSERT_NE(scene(), nullptr);
    }
    void TearDown() override
    {
        if (harness) harness->shutdown();
        harness.reset();
    }

    kite::Scene* scene() const { return kite::Director::getInstance()->getRunningScene(); }

    // A node on stage (held by its parent).
    kite::Node* addNode(kite::Node* parent = nullptr, int z = 0)
    {
        kite::Node* node = kite::Node::create();
        (parent ? parent : scene())->addChild(node, z);
        return node;
    }

    // One frame of `dt` seconds, whatever the harness's own frame length.
    static void frame(float dt) { kite::Director::getInstance()->drawFrame(dt); }

    EmptyApp app;
    std::unique_ptr<kite::testing::Harness> harness;
};

}  // namespace stage
