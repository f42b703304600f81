#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Config.h"
#include "Wheel.h"
#include "WheelItem.h"
#include "backend/headless/RecordingAudioEngine.h"
#include "core/RefString.h"
#include "core/RefVector.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "store/KeyValueStore.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/RenderView.h"
#include "testing/Harness.h"

namespace wheeltest {

// One scene holding a plain layer that stands in for the scene's view
// container; the wheel is built into it by the tests.
class WheelTestApp : public kite::Application {
public:
    bool onLaunched() override
    {
        kite::Director* director = kite::Director::getInstance();
        if (!director->getRenderView()) {
            director->setRenderView(kite::RenderView::create("Rotaselect"));
        }
        director->getRenderView()->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        director->setAnimationInterval(1.0 / 60);
        scene = kite::Scene::create();
        container = kite::Layer::create();
        scene->addChild(container);
        director->runWithScene(scene);
        return true;
    }

    kite::Scene* scene = nullptr;
    kite::Layer* container = nullptr;
};

inline constexpr float pi = 3.14159265358979f;

// Settings the wheel reads.
struct Settings {
    bool noRepeatResult = false;
    bool randomResult = false;
    bool bgMusicOn = true;
    std::string theme = "default";
};

class WheelFixture : public ::testing::Test {
protected:
    // The wheel's centre in design units (its position, anchor (0, 0)).
    static constexpr float centreX = 768, centreY = 1024;

    void SetUp() override
    {
        ASSERT_TRUE(harness.launch(app));
        Config::seedRandom(20240607);
    }

    void TearDown() override
    {
        if (wheel && wheel->getParent()) {
            wheel->removeFromParent();
        }
        wheel = nullptr;
        harness.frame();
        items.clear();
        harness.shutdown();
    }

    void apply(const Settings& settings)
    {
        kite::KeyValueStore* store = kite::KeyValueStore::getInstance();
        store->setBool("noRepeatResult", settings.noRepeatResult);
        store->setBool("randomResult", settings.randomResult);
        store->setBool("bgMusicOn", settings.bgMusicOn);
        store->setString("currentTheme", settings.theme);
    }

    static std::vector<std::string> optionTitles(int n)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < n; ++i) titles.push_back("Option " + std::to_string(i));
        return titles;
    }

    // Builds a wheel for n options the way the scene does (`new`, into the
    // view container), touches on, and draws one frame.
    Wheel* build(int n, const Settings& settings = {}, std::vector<std::string> titles = {})
    {
        apply(settings);
        if (titles.empty()) titles = optionTitles(n);
        items.clear();
        for (const std::string& title : titles) {
            auto* item = new WheelItem(kite::RefString::create(title), true);
            items.pushBack(item);
            item->release();
        }
        wheel = new Wheel(n, &items);
        wheel->setAnchorPoint({0, 0});
        wheel->setPosition(centreX, centreY);
        app.container->addChild(wheel);
        wheel->setTouchEnabled(true);
        harness.frame();
        return wheel;
    }

    kite::Layer* wheelLayer() const { return wheel->getWheelLayer(); }

    // A point on screen at polar angle `degrees` (counter-clockwise from the
    // x axis) around the wheel centre.
    static kite::Vec2 at(float degrees, float radius = 400)
    {
        const float a = degrees * pi / 180;
        return {centreX + radius * std::cos(a), centreY + radius * std::sin(a)};
    }

    enum class End { Lift, Cancel, Hold };

    // A finger put down at polar angle `from` and moved `moves` times in even
    // steps to `to`, a frame apart. The first move is at the starting point,
    // so the wheel follows from there without a jump. Positive sweeps turn
    // the wheel counter-clockwise.
    void sweep(float from, float to, int moves, End end = End::Lift)
    {
        harness.touchDown(at(from));
        harness.frame();
        for (int k = 0; k < moves; ++k) {
            const float t = moves == 1 ? 0.0f : static_cast<float>(k) / static_cast<float>(moves - 1);
            harness.touchMove(at(from + (to - from) * t));
            harness.frame();
        }
        if (end == End::Lift) {
            harness.touchUp(at(to));
            harness.frame();
        } else if (end == End::Cancel) {
            harness.touchCancel();
            harness.frame();
        }
    }

    // A finger that turns the wheel: put down at 45 degrees, with a first
    // move on the spot (the wheel follows from there); then each move takes
    // the wheel to a given wheel angle, a frame apart. The wheel angle grows
    // as the finger goes counter-clockwise.
    void press()
    {
        pressAngle = wheel->getRotation();
        harness.touchDown(at(45));
        harness.frame();
        harness.touchMove(at(45));
        harness.frame();
    }
    void moveWheelTo(float wheelAngle)
    {
        lastAngle = wheelAngle;
        harness.touchMove(at(45 + wheelAngle - pressAngle));
        harness.frame();
    }
    void finish(End end)
    {
        if (end == End::Lift) {
            harness.touchUp(at(45 + lastAngle - pressAngle));
            harness.frame();
        } else if (end == End::Cancel) {
            harness.touchCancel();
            harness.frame();
        }
    }
    void touchPath(const std::vector<float>& wheelAngles, End end)
    {
        press();
        lastAngle = pressAngle;
        for (float angle : wheelAngles) moveWheelTo(angle);
        finish(end);
    }

    // Wheel angles from `from` to `to` (exclusive of `from`) in steps of `step`.
    static std::vector<float> angles(float from, float to, float step)
    {
        std::vector<float> list;
        const int count = static_cast<int>(std::lround(std::fabs(to - from) / step));
        for (int k = 1; k <= count; ++k)
            list.push_back(from + (to > from ? step : -step) * static_cast<float>(k));
        return list;
    }

    // Clicks of the flap and fanfares asked of the audio engine.
    std::vector<kite::RecordingAudioEngine::Call> clicks()
    {
        return harness.audio().callsOf("playEffect", "sounds/collision.mp3");
    }
    std::vector<kite::RecordingAudioEngine::Call> fanfares()
    {
        return harness.audio().callsOf("playEffect", "sounds/win.mp3");
    }

    // Captured log lines from index `from` that start with `prefix`.
    std::vector<std::string> logLines(const std::string& prefix, std::size_t from = 0) const
    {
        std::vector<std::string> lines;
        const auto& log = harness.log();
        for (std::size_t i = from; i < log.size(); ++i) {
            if (log[i].rfind(prefix, 0) == 0) lines.push_back(log[i]);
        }
        return lines;
    }

    // A small frame keeps the thousands of frames of a spin quick to draw;
    // the design area and everything measured in it are the same.
    static kite::testing::Harness::Options frameOptions(kite::Size pixels)
    {
        kite::testing::Harness::Options options;
        options.framePixels = pixels;
        return options;
    }
    explicit WheelFixture(kite::Size framePixels = {192, 256}) : harness(frameOptions(framePixels)) {}

    kite::testing::Harness harness;
    WheelTestApp app;
    kite::RefVector<WheelItem> items;
    Wheel* wheel = nullptr;
    float pressAngle = 0, lastAngle = 0;
};

}  // namespace wheeltest
