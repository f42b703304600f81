/*
 * Runs a small app under the test harness and reads back the audio calls it made. The app sets
 * volumes, preloads and starts music at launch, then plays two effects from a per-frame callback
 * about a second later. The harness moves the clock forward, and the test compares the recorded
 * order, files, values and times with what the app asked for.
 */
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "backend/headless/RecordingAudioEngine.h"
#include "scene/Scene.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/RenderView.h"
#include "testing/Harness.h"

namespace {

// An app that asks for sound at start and once a second later.
class NoisyApp : public kite::Application {
public:
    bool onLaunched() override
    {
        kite::Director* director = kite::Director::getInstance();
        kite::RenderView* view = kite::RenderView::create("Rotaselect");
        director->setRenderView(view);
        view->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        kite::AudioEngine* audio = kite::AudioEngine::getInstance();
        audio->setBackgroundMusicVolume(0.5f);
        audio->setEffectsVolume(0);
        audio->preloadEffect("sounds/win.mp3");
        audio->playBackgroundMusic("sounds/default/bg_music.mp3", true);
        kite::Scene* scene = kite::Scene::create();
        // Adds up frame times until they reach a second, plays both effects in that one frame and
        // then unschedules itself, so that they are not played again in later frames.
        scene->schedule("later", [this, scene](float dt) {
            elapsed += dt;
            if (elapsed >= 1.0f) {
                kite::AudioEngine::getInstance()->playEffect("sounds/win.mp3", false, 1, 0, 0.8f);
                kite::AudioEngine::getInstance()->playEffect("sounds/missing.mp3", false, 1, 0, 1);
                scene->unschedule("later");
            }
        });
        director->runWithScene(scene);
        return true;
    }
    float elapsed = 0;
};

TEST(RecordingAudioEngine, RecordsEveryCallWithTheClockTime)
{
    kite::testing::Harness harness;
    NoisyApp app;
    ASSERT_TRUE(harness.launch(app));
    // Half a second more than the app waits, so the later effects fall well inside the run.
    harness.advance(1.5);
    kite::RecordingAudioEngine& audio = harness.audio();

    // Calls are listed in the order the app makes them. The volume calls name no file, and the
    // play of the missing file is recorded like the others.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"setBackgroundMusicVolume", ""},    {"setEffectsVolume", ""},
        {"preloadEffect", "sounds/win.mp3"}, {"playBackgroundMusic", "sounds/default/bg_music.mp3"},
        {"playEffect", "sounds/win.mp3"},    {"playEffect", "sounds/missing.mp3"},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists up to the same size.
    ASSERT_EQ(audio.getCalls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(audio.getCalls()[i].op, expected[i].first);
        EXPECT_EQ(audio.getCalls()[i].file, expected[i].second);
    }
    EXPECT_FLOAT_EQ(audio.callsOf("setBackgroundMusicVolume")[0].value, 0.5f);
    EXPECT_TRUE(audio.callsOf("playBackgroundMusic")[0].loop);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getEffectsVolume(), 0);

    // The start-up calls at time 0; the later plays one second on, to the frame.
    EXPECT_EQ(audio.callsOf("preloadEffect")[0].time, audio.getCalls()[0].time);
    auto win = audio.callsOf("playEffect", "sounds/win.mp3");
    ASSERT_EQ(win.size(), 1u);
    // Allows two frames of 1/60 s, because the play happens on a frame and the summed float times
    // may reach 1.0 a frame late.
    EXPECT_NEAR(win[0].time - audio.getCalls()[0].time, 1.0, 2.0 / 60);
    // For an effect the recorded value is the last argument of playEffect.
    EXPECT_FLOAT_EQ(win[0].value, 0.8f);
    // A missing file is named in the log, once.
    EXPECT_TRUE(harness.logged("AudioEngine: sound file sounds/missing.mp3 not found; staying silent"));
}

}  // namespace
