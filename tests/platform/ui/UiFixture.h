#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "input/Touch.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "system/Director.h"
#include "testing/Harness.h"
#include "ui/MenuItem.h"

namespace uitest {

// A window-sized layer at the bottom of the scene that claims every touch
// (and key) that reaches it and writes down what it saw.
class Probe : public kite::Layer {
public:
    static Probe* create()
    {
        auto* probe = new Probe();
        if (!probe->init()) {
            delete probe;
            return nullptr;
        }
        probe->autorelease();
        probe->setTouchEnabled(true);
        probe->setKeyboardEnabled(true);
        return probe;
    }
    bool onTouchBegan(kite::Touch*, kite::Event*) override
    {
        seen.push_back("began");
        if (onBegan) onBegan();
        return true;
    }
    void onTouchEnded(kite::Touch*, kite::Event*) override { seen.push_back("ended"); }
    void onKeyReleased(kite::KeyCode key, kite::Event*) override
    {
        if (key == kite::KeyCode::Back) seen.push_back("back");
    }
    std::vector<std::string> seen;
    std::function<void()> onBegan;
};

// A menu item of a given size with no picture, so a test sees the menu alone.
class BoxItem : public kite::MenuItem {
public:
    static BoxItem* create(const kite::Size& size, Callback cb)
    {
        auto* item = new BoxItem();
        if (!item->initWithCallback(std::move(cb))) {
            delete item;
            return nullptr;
        }
        item->setContentSize(size);
        item->autorelease();
        return item;
    }
};

class UiTest : public ::testing::Test {
public:
    void SetUp() override
    {
        harness.runScene(kite::Scene::create());
        ASSERT_NE(scene(), nullptr);
        probe = Probe::create();
        scene()->addChild(probe, -100);
    }
    void TearDown() override { harness.shutdown(); }

    kite::Scene* scene() const { return kite::Director::getInstance()->getRunningScene(); }

    // A pixel of Harness::screenshot (packed 0xRRGGBBAA).
    struct Pixel {
        int r, g, b;
    };
    static Pixel pixel(std::uint32_t packed)
    {
        return {static_cast<int>(packed >> 24), static_cast<int>((packed >> 16) & 0xFF),
                static_cast<int>((packed >> 8) & 0xFF)};
    }

    static kite::Vec2 worldCentre(const kite::Node* node)
    {
        const kite::Size size = node->getContentSize();
        return node->convertToWorldSpace(kite::Vec2(size.width / 2, size.height / 2));
    }

    kite::testing::Harness harness;
    Probe* probe = nullptr;
};

}  // namespace uitest
