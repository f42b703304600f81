/*
 * Exercises the SDL audio engine without sound hardware, by naming an audio driver that does not
 * exist so that the engine ends up on the dummy one. The tests play real files from the source
 * tree and check effect ids, the music state, volumes and the queue of preloaded effects. The
 * fixture's data home captures the log, which lets them count how often a message appears.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "support/TempDataHome.h"
#include "backend/sdl/SdlAudioEngine.h"
#include "store/FileUtils.h"

using kite::SdlAudioEngine;
using kite::testsupport::TempDataHome;

namespace {

class SdlAudio : public ::testing::Test {
protected:
    // Runs once, before the suite's first test, so the driver name is in place before an engine is
    // built. The search path lets relative names such as "sounds/win.mp3" resolve inside the
    // source tree.
    static void SetUpTestSuite()
    {
        kite::FileUtils::getInstance()->addSearchPath(ROTASELECT_SOURCE_DIR);
        // A driver that cannot open stands for a machine without a sound
        // card: the engine must fall back to the dummy driver.
        ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    }
    TempDataHome home;  // captures the log
};

TEST_F(SdlAudio, WithoutAnAudioDeviceItPlaysOnTheDummyDriver)
{
    auto engine = std::make_unique<SdlAudioEngine>();
    EXPECT_TRUE(engine->isOpen());
    EXPECT_EQ(engine->getDriverName(), "dummy");
    EXPECT_EQ(home.logCount("no audio device"), 1);
    // And it carries on: effects and music play.
    EXPECT_NE(engine->playEffect("sounds/button_click.mp3", false, 1, 0, 1), 0u);
    engine->playBackgroundMusic("sounds/default/bg_music.mp3", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
}

TEST_F(SdlAudio, MusicKeepsPlayingAtVolumeZeroAndANewTrackReplacesTheOld)
{
    SdlAudioEngine engine;
    engine.playBackgroundMusic("sounds/default/bg_music.mp3", true);
    ASSERT_TRUE(engine.isBackgroundMusicPlaying());
    // Volume zero mutes the music but must not stop it, or turning it up again would bring nothing
    // back.
    engine.setBackgroundMusicVolume(0);
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    EXPECT_EQ(engine.getBackgroundMusicVolume(), 0);
    engine.setBackgroundMusicVolume(0.3f);
    engine.playBackgroundMusic("sounds/christmas/bg_music.mp3", true);
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    EXPECT_EQ(engine.getBackgroundMusicFile(), "sounds/christmas/bg_music.mp3");
    // The volume belongs to the engine and not to the track, so 0.3 carries over to the new music.
    EXPECT_FLOAT_EQ(engine.getBackgroundMusicVolume(), 0.3f);
    engine.stopBackgroundMusic();
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    // Volumes stay within 0..1.
    engine.setEffectsVolume(7);
    EXPECT_EQ(engine.getEffectsVolume(), 1);
    engine.setEffectsVolume(-1);
    EXPECT_EQ(engine.getEffectsVolume(), 0);
}

TEST_F(SdlAudio, EachPlayOfAnEffectGetsItsOwnId)
{
    SdlAudioEngine engine;
    engine.preloadEffect("sounds/collision.mp3");
    unsigned first = engine.playEffect("sounds/collision.mp3", false, 1, 0, 1);
    unsigned second = engine.playEffect("sounds/collision.mp3", true, 1, -0.5f, 0.5f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    engine.stopEffect(second);
    engine.stopAllEffects();
    // Looks at the whole log, so a complaint about any of the calls above would show up as an
    // extra line.
    EXPECT_TRUE(home.lines.size() <= 1u);  // at most the dummy-driver line
}

// Preloaded effects are decoded one at a time when the app has time for it,
// or at once when played first; each only once.
TEST_F(SdlAudio, PreloadedEffectsAreDecodedLaterOrWhenFirstPlayed)
{
    SdlAudioEngine engine;
    engine.preloadEffect("sounds/collision.mp3");
    engine.preloadEffect("sounds/win.mp3");
    engine.preloadEffect("sounds/collision.mp3");
    // Three calls leave two entries, since the second request for the collision sound is not
    // queued again.
    EXPECT_EQ(engine.getWaitingCount(), 2u);
    // Playing a waiting effect decodes it on the spot and takes it out of the queue, although
    // another one was queued ahead of it.
    EXPECT_NE(engine.playEffect("sounds/win.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(engine.getWaitingCount(), 1u);
    EXPECT_TRUE(engine.loadOneWaiting());
    EXPECT_EQ(engine.getWaitingCount(), 0u);
    // False means that the queue was empty.
    EXPECT_FALSE(engine.loadOneWaiting());
    engine.preloadEffect("sounds/win.mp3");
    EXPECT_EQ(engine.getWaitingCount(), 0u) << "decoded already";
    EXPECT_NE(engine.playEffect("sounds/collision.mp3", false, 1, 0, 1), 0u);
    // A missing one is reported when its turn comes, once.
    engine.preloadEffect("sounds/no-such-sound.mp3");
    // Preloading only queues the name, so nothing has been reported yet.
    EXPECT_EQ(home.logCount("no-such-sound.mp3"), 0);
    // Returns true for a missing file too: the result says that an entry was taken from the queue,
    // not that it could be decoded.
    EXPECT_TRUE(engine.loadOneWaiting());
    EXPECT_EQ(engine.playEffect("sounds/no-such-sound.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(home.logCount("no-such-sound.mp3 not found"), 1);
}

TEST_F(SdlAudio, AMissingOrNonAudioFileLogsItsNameOnceAndStaysSilent)
{
    const std::string notAudio = home.root + "/notes.mp3";
    // This file exists and has a sound file's extension, so it is the content that has to be
    // rejected, with a different reason in the log.
    TempDataHome::writeAll(notAudio, "these are words, not sound");
    const struct {
        std::string file;
        const char* why;
    } cases[] = {{"sounds/no-such-sound.mp3", "not found"}, {notAudio, "is not audio"}};
    SdlAudioEngine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        engine.preloadEffect(c.file);
        EXPECT_EQ(engine.playEffect(c.file, false, 1, 0, 1), 0u);
        // The repeat must fail as quietly as possible: still 0, with no further log line.
        EXPECT_EQ(engine.playEffect(c.file, false, 1, 0, 1), 0u);
        engine.playBackgroundMusic(c.file, true);
        EXPECT_FALSE(engine.isBackgroundMusicPlaying());
        // One preload, two plays and one music start all hit the same bad file, yet together they
        // may log its name and reason just once.
        EXPECT_EQ(home.logCount(c.file + " " + c.why), 1);
    }
}

}  // namespace
