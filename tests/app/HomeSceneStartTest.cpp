// Start-up and lifecycle: first-run settings, volumes, the first view, the
// screen measures, the back key, background and foreground.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "SceneFixture.h"

namespace scenetest {
namespace {

// The app is already launched when a test body begins, so the first test just reads what that
// start left behind, while later ones change the store and call restart().
class HomeSceneStartTest : public SceneFixture {};

TEST_F(HomeSceneStartTest, FirstStartWritesTheFirstRunValuesAndOpensHomeOnFive)
{
    for (const char* key : {"isVisited", "rememberMyOptions", "bgMusicOn", "soundEffectOn"}) {
        EXPECT_TRUE(store()->getBool(key)) << key;
    }
    EXPECT_EQ(store()->getString("currentTheme"), "default");
    // has() tests for presence, so a first start that wrote these two as false would fail here as
    // well.
    EXPECT_FALSE(store()->has("noRepeatResult"));
    EXPECT_FALSE(store()->has("randomResult"));

    EXPECT_TRUE(harness.logged("createScene"));
    EXPECT_TRUE(harness.logged("showHomeView"));
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    EXPECT_EQ(numberField()->getText(), "5");
    EXPECT_EQ(scene()->getNumOfOptions(), 5);

    kite::RecordingAudioEngine& audio = harness.audio();
    EXPECT_EQ(audio.getBackgroundMusicVolume(), Config::defaultBgMusicVolume);
    EXPECT_EQ(audio.getEffectsVolume(), Config::defaultSoundEffectVolume);
    for (const char* effect : {"sounds/button_click.mp3", "sounds/collision.mp3", "sounds/win.mp3"}) {
        EXPECT_EQ(audio.callsOf("preloadEffect", effect).size(), 1u) << effect;
    }
    // Exactly one start of the music is expected. The ASSERT stops the test before music[0] could
    // index an empty list.
    const auto music = audio.callsOf("playBackgroundMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].file, "sounds/default/bg_music.mp3");
    EXPECT_TRUE(music[0].loop);
    // playingMusic names the theme whose music is running. It is kept apart from currentTheme
    // because the two differ while another theme is previewed.
    EXPECT_EQ(store()->getString("playingMusic"), "default");
}

TEST_F(HomeSceneStartTest, TheLayoutFollowsTheDesignArea)
{
    // The test screen has the design area's 3:4 shape: 192 x 8 = 1536 and 256 x 8 = 2048. Nothing
    // is cropped, so the visible size equals the full size.
    EXPECT_TRUE(harness.logged("screenSize: 192.000000 x 256.000000"));
    EXPECT_EQ(Config::winSize, kite::Size(1536, 2048));
    EXPECT_EQ(Config::visibleSize, kite::Size(1536, 2048));

    kite::Node* title = scene()->getChildByTag(1);
    ASSERT_NE(title, nullptr);
    // 768 is half of the width 1536, and 1898 is the height 2048 less 150.
    EXPECT_EQ(title->getPosition(), kite::Vec2(768, 1898));
    EXPECT_EQ(viewLayer()->getParent(), scene());
}

struct VolumeCase {
    bool musicOn;
    bool effectsOn;
    float music;
    float effects;
};

class HomeSceneVolumeTest : public SceneFixture, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(HomeSceneVolumeTest, VolumesAtStartFollowTheStoredSwitches)
{
    const VolumeCase c = GetParam();
    store()->setBool("bgMusicOn", c.musicOn);
    store()->setBool("soundEffectOn", c.effectsOn);
    // The switches are applied at start, so they must be stored first. One music start is expected
    // below although the app has been launched twice by then: the recorded calls cover just the
    // new run.
    ASSERT_TRUE(restart());

    EXPECT_EQ(store()->getBool("bgMusicOn"), c.musicOn) << "the first-run values are not written again";
    EXPECT_EQ(store()->getBool("soundEffectOn"), c.effectsOn);
    EXPECT_EQ(harness.audio().getBackgroundMusicVolume(), c.music);
    EXPECT_EQ(harness.audio().getEffectsVolume(), c.effects);
    // Switched-off music still plays, silently.
    EXPECT_EQ(harness.audio().callsOf("playBackgroundMusic").size(), 1u);
    EXPECT_TRUE(harness.audio().isBackgroundMusicPlaying());
}

// All four combinations of the two switches, to show that neither volume depends on the other's
// switch. The volumes are literals, so a change of the defaults in Config needs a change here too.
INSTANTIATE_TEST_SUITE_P(Switches, HomeSceneVolumeTest,
                         ::testing::Values(VolumeCase{true, true, 0.35f, 1.0f},
                                           VolumeCase{false, true, 0.0f, 1.0f},
                                           VolumeCase{true, false, 0.35f, 0.0f},
                                           VolumeCase{false, false, 0.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<VolumeCase>& tested) {
                             // gtest needs a different name for each case: {true, false} gives
                             // "musicOn_effectsOff". The std::string is there because two char
                             // pointers cannot be added.
                             return std::string(tested.param.musicOn ? "musicOn" : "musicOff") +
                                    (tested.param.effectsOn ? "_effectsOn" : "_effectsOff");
                         });

TEST_F(HomeSceneStartTest, AnEmptyThemeBecomesDefaultAtEveryStart)
{
    store()->setString("currentTheme", "");
    // The first start is over, and the volume test shows that first-run values are not written
    // twice, so this repair has to happen on an ordinary start.
    ASSERT_TRUE(restart());
    EXPECT_EQ(store()->getString("currentTheme"), "default");

    store()->setString("currentTheme", "halloween");
    ASSERT_TRUE(restart());
    EXPECT_EQ(store()->getString("currentTheme"), "halloween");
    EXPECT_EQ(harness.audio().getBackgroundMusicFile(), "sounds/halloween/bg_music.mp3");
    EXPECT_EQ(store()->getString("playingMusic"), "halloween");
}

// Serves a test that has no scene fixture. It takes the first image button whose normal image is
// the given file. A failed ASSERT leaves this function but not the calling test, so the caller
// checks the resulting view itself.
void tapFirstButton(kite::testing::Harness& harness, const std::string& file)
{
    kite::Node* item = harness.findNode([&](kite::Node* n) {
        auto* button = dynamic_cast<kite::ImageMenuItem*>(n);
        return button && button->getNormalImage()->getFile() == file;
    });
    ASSERT_NE(item, nullptr) << file;
    harness.tap(worldCentre(item));
}

// A plain TEST, because the data directory has to be chosen before the launch, and SceneFixture
// has launched the app before a test body runs.
TEST(HomeSceneUnwritableTest, ADataDirectoryThatCannotBeMadeRunsOnDefaults)
{
    // A regular file where the data directory's parent should be: no one,
    // not even root, can make a directory under it.
    char pattern[] = "/tmp/rotaselect-blocked-XXXXXX";
    // mkstemp creates the file and overwrites the X's in place, which is why pattern is a writable
    // array and is read again afterwards.
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string blocked = pattern;

    {
        // The inner block ends the app and the harness before the blocking file is removed.
        kite::testing::Harness::Options options;
        options.dataHome = blocked + "/data";
        kite::testing::Harness harness(options);
        AppDelegate app;
        ASSERT_TRUE(harness.launch(app));
        harness.frame();

        HomeScene* home = AppDelegate::homeScene();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->getCurrentView(), HomeScene::homeView);
        EXPECT_EQ(home->getNumOfOptionsBox()->getText(), "5");
        EXPECT_EQ(harness.audio().getBackgroundMusicVolume(), Config::defaultBgMusicVolume);

        // The failure is reported, naming the directory; the database's own
        // echo of its file name is not a report.
        const std::string dbPath = blocked + "/data/rotaselect/option.db";
        // Reads the log afresh on every call, so a later list can be compared with the first one.
        auto reports = [&] {
            std::vector<std::string> lines;
            for (const std::string& line : harness.log()) {
                if (line.find(blocked) != std::string::npos && line != dbPath) lines.push_back(line);
            }
            return lines;
        };
        const auto first = reports();
        ASSERT_EQ(first.size(), 1u);
        EXPECT_NE(first.front().find("data directory"), std::string::npos) << first.front();

        // The app goes on working, and reports nothing more as settings
        // change and frames pass.
        tapFirstButton(harness, Config::themePath("icon-setting.png"));
        EXPECT_EQ(home->getCurrentView(), HomeScene::settingPopupView);
        harness.advance(0.5);
        // This value cannot reach the disk but must still read back during the run. The half
        // second after it leaves time for any later failure message to show up in the log.
        kite::KeyValueStore::getInstance()->setBool("noRepeatResult", true);
        harness.advance(0.5);
        EXPECT_TRUE(kite::KeyValueStore::getInstance()->getBool("noRepeatResult"));
        EXPECT_EQ(reports(), first);
        harness.shutdown();
    }
    std::remove(blocked.c_str());
}

// --- back key -------------------------------------------------------------

class HomeSceneBackKeyTest : public SceneFixture {};

TEST_F(HomeSceneBackKeyTest, OnTheHomeViewItEndsTheApp)
{
    harness.key(kite::KeyCode::Back);
    EXPECT_TRUE(harness.directorEnded());
}

TEST_F(HomeSceneBackKeyTest, OnTheEnterTitlesViewItGoesHomeWithoutSavingTheTitles)
{
    tapThemed("btn-ok.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);

    harness.key(kite::KeyCode::Back);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    EXPECT_FALSE(harness.directorEnded());
    // Both keys are written when titles are committed, so their absence shows that leaving by the
    // key commits nothing.
    EXPECT_FALSE(store()->has("title0"));
    EXPECT_FALSE(store()->has("numOfOptions"));
}

TEST_F(HomeSceneBackKeyTest, WithAPopupOpenItOnlyClosesThePopup)
{
    tapThemed("icon-setting.png");
    ASSERT_TRUE(scene()->isPopupOpen());

    // The popup takes the first press. With it gone, the second press reaches the home view and
    // ends the app.
    harness.key(kite::KeyCode::Back);
    EXPECT_FALSE(scene()->isPopupOpen());
    EXPECT_EQ(backdrop(), nullptr);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    EXPECT_FALSE(harness.directorEnded());

    harness.key(kite::KeyCode::Back);
    EXPECT_TRUE(harness.directorEnded());
}

TEST_F(HomeSceneBackKeyTest, OtherKeysAreIgnored)
{
    // Enter, Space and Tab have their own jobs (the keyboard tests); these have none.
    for (kite::KeyCode key :
         {kite::KeyCode::Up, kite::KeyCode::Down, kite::KeyCode::Q, kite::KeyCode::Other}) {
        harness.key(key);
    }
    EXPECT_FALSE(harness.directorEnded());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
}

// --- background and foreground ---------------------------------------------

TEST_F(HomeSceneStartTest, TheBackgroundStopsTheFramesAndTheForegroundResumesThem)
{
    kite::Director* director = kite::Director::getInstance();
    app.onEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    app.onEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    // Music is left as it was.
    EXPECT_TRUE(harness.audio().isBackgroundMusicPlaying());
    // The check that music is playing would also pass after a stop and a new start; the count of
    // stops rules that out.
    EXPECT_EQ(harness.audio().callsOf("stopBackgroundMusic").size(), 0u);
}

// Filling a square would cut off the title and the bottom buttons: the whole
// design area shows instead.
TEST(HomeSceneScreenTest, ASquareScreenShowsTheWholeDesignArea)
{
    kite::testing::Harness::Options options;
    // To fit, the height decides: 1024 / 2048 = 0.5, and 1536 units take 768 of the 1024 pixels
    // across. Filling would scale by 1024 / 1536, about 0.67, and leave 1536 of the 2048 units
    // visible in height.
    options.framePixels = kite::Size(1024, 1024);
    kite::testing::Harness harness(options);
    AppDelegate app;
    ASSERT_TRUE(harness.launch(app));

    EXPECT_TRUE(harness.logged("screenSize: 1024.000000 x 1024.000000"));
    EXPECT_EQ(Config::winSize, kite::Size(1536, 2048));
    EXPECT_EQ(Config::visibleSize.width, 1536);
    EXPECT_EQ(Config::visibleSize.height, 2048);
    harness.shutdown();
}

}  // namespace
}  // namespace scenetest
