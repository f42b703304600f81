// Popups (backdrop, close icon, blocked touches, the view that comes back)
// and the settings popup with its switches and the privacy entry.
#include "SceneFixture.h"
#include "support/CaseName.h"
#include "scene/ColorLayer.h"

#ifndef ROTASELECT_PRIVACY_URL
// Drives the popups of the home scene with simulated taps and the Back key, then checks the node
// tree, the stored settings and the recorded audio calls. Most tests enter through openSettings,
// which proves that the popup is up before anything in it is examined. One parametrised suite
// compares the close icon of two panels, another sends each switch through the same sequence of
// taps. The address macro falls back to an empty string here so that the privacy test compiles
// without a configured address and can choose its expectation at run time.
#define ROTASELECT_PRIVACY_URL ""
#endif

namespace scenetest {
namespace {

class HomeScenePopupTest : public SceneFixture {
protected:
    // Returns void because the ASSERT macros leave the enclosing function with a plain return. A
    // failure therefore ends this helper and marks the test as failed, but the calling test body
    // carries on.
    void openSettings()
    {
        tapThemed("icon-setting.png");
        ASSERT_TRUE(scene()->isPopupOpen());
        ASSERT_EQ(scene()->getCurrentView(), HomeScene::settingPopupView);
    }
};

TEST_F(HomeScenePopupTest, TheBackdropDimsEverythingAtDrawingOrderTwoWithThePanelOnIt)
{
    openSettings();
    kite::Node* back = backdrop();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getLocalZOrder(), 2);
    EXPECT_EQ(back->getParent(), viewLayer());
    // The cast gives null for any other node type, so the assertion below has to come before the
    // colour and opacity reads.
    auto* dim = dynamic_cast<kite::ColorLayer*>(back);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getColor(), kite::Color3B::black());
    // 204 of 255 is 80 percent black, so the view underneath stays faintly visible.
    EXPECT_EQ(dim->getOpacity(), 204);
    EXPECT_EQ(dim->getContentSize(), Config::winSize);
    EXPECT_EQ(dim->getPosition(), kite::Vec2(0, 0));

    kite::Layer* panel = scene()->getCurrentPopup();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), back);
    // The rectangle is given by its lower left corner and size: x runs from 293 to 1243 and y from
    // 744 to 1484, which puts the centre at (768, 1114).
    EXPECT_EQ(panel->getBoundingBox(), kite::Rect(768 - 475, 1114 - 370, 950, 740));
}

struct CloseIconCase {
    // Names the themed icon to tap and also supplies the test's name, so two cases with the same
    // opener would clash.
    const char* opener;
    std::string image;  // empty: the theme's own icon-close.png
    kite::Vec2 position;
};

class HomeSceneCloseIconTest : public HomeScenePopupTest,
                               public ::testing::WithParamInterface<CloseIconCase> {};

TEST_P(HomeSceneCloseIconTest, SitsEightyInFromTheCornerOrOneHundredDownOnAFullHeightPanel)
{
    const CloseIconCase c = GetParam();
    tapThemed(c.opener);
    kite::ImageMenuItem* icon = closeIcon();
    ASSERT_NE(icon, nullptr);
    // The theme path is looked up in the test body because the case table is built before the
    // fixture of any test has been set up.
    const std::string image = c.image.empty() ? Config::themePath("icon-close.png") : c.image;
    EXPECT_EQ(icon->getNormalImage()->getFile(), image);
    // Position and drawing order belong to the menu that holds the icon, hence the step up to the
    // parent.
    EXPECT_EQ(icon->getParent()->getPosition(), c.position);
    EXPECT_EQ(icon->getParent()->getLocalZOrder(), 1);
}

// The settings panel ends at (1243, 1484), so its icon sits at (1163, 1404). The preview ends at
// (1536, 2048), which gives (1456, 1948) with the larger drop of 100.
INSTANTIATE_TEST_SUITE_P(Panels, HomeSceneCloseIconTest,
                         ::testing::Values(
                             // The settings panel: 950 x 740 centred at (768, 1114).
                             CloseIconCase{"icon-setting.png", "",
                                           kite::Vec2(768 + 475 - 80, 1114 + 370 - 80)},
                             // The theme preview: the whole window.
                             CloseIconCase{"icon-theme.png", "images/icon-close.png",
                                           kite::Vec2(768 + 768 - 80, 1024 + 1024 - 100)}),
                         [](const ::testing::TestParamInfo<CloseIconCase>& tested) {
                             return testsupport::caseName(tested.param.opener);
                         });

TEST_F(HomeScenePopupTest, TapsOnTheBackdropOrThePanelDoNothing)
{
    openSettings();
    kite::ImageMenuItem* left = nullptr;
    // The left arrow of the home view lies under the backdrop, beside the panel.
    for (kite::Node* child : viewLayer()->getChildren()) {
        auto* menu = dynamic_cast<MyMenu*>(child);
        // Children that are not a MyMenu give null here and are skipped before their tag is looked
        // up.
        auto* item = menu ? dynamic_cast<kite::ImageMenuItem*>(menu->getChildByTag(1)) : nullptr;
        if (item && item->getNormalImage()->getFile() == Config::themePath("arrow-left.png")) left = item;
    }
    ASSERT_NE(left, nullptr);
    // Read after the popup has opened, so the tap on the settings icon is already part of the
    // baseline.
    const int clicks = MyMenu::click_count;
    // The first three points lie on the backdrop; (400, 800) is inside the panel, near its lower
    // left corner.
    for (kite::Vec2 p :
         {worldCentre(left), kite::Vec2(100, 100), kite::Vec2(1500, 2000), kite::Vec2(400, 800)}) {
        harness.tap(p);
    }

    EXPECT_TRUE(scene()->isPopupOpen());
    EXPECT_NE(backdrop(), nullptr);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::settingPopupView);
    // A tap that leaked through to the arrow would have changed this number.
    EXPECT_EQ(numberField()->getText(), "5");
    EXPECT_EQ(MyMenu::click_count, clicks);
    EXPECT_EQ(effectsPlayed("sounds/button_click.mp3"), 1u) << "only the settings icon clicked";
}

TEST_F(HomeScenePopupTest, TheCloseIconClosesAndTheViewComesBackUnchanged)
{
    openSettings();
    // Counted after opening, so a difference later can come only from closing the popup.
    const std::size_t musicCalls = harness.audio().callsOf("playBackgroundMusic").size();
    harness.tap(worldCentre(closeIcon()));

    EXPECT_FALSE(scene()->isPopupOpen());
    EXPECT_EQ(backdrop(), nullptr);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    EXPECT_EQ(harness.audio().callsOf("playBackgroundMusic").size(), musicCalls) << "the music goes on";

    // The home view takes touches again.
    tapThemed("arrow-right.png");
    EXPECT_EQ(numberField()->getText(), "6");
}

TEST_F(HomeScenePopupTest, ClosingAPopupOverTheEnterTitlesViewBringsBackItsBackKey)
{
    tapThemed("btn-ok.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    openSettings();

    harness.tap(worldCentre(closeIcon()));
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);

    // With the popup gone, Back must act on the titles view and lead home; the director must not
    // end.
    harness.key(kite::KeyCode::Back);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    EXPECT_FALSE(harness.directorEnded());
}

// --- settings popup ---------------------------------------------------------

class HomeSceneSettingsTest : public HomeScenePopupTest {};

TEST_F(HomeSceneSettingsTest, OnAFirstRunTheEntriesReadTheDefaults)
{
    openSettings();
    for (const char* text : {"Setting", "Background Music : On", "Sound Effect : On", "Repeat Results : Yes",
                             "Random Results : No", "Privacy Policy"}) {
        EXPECT_NE(label(text), nullptr) << text;
    }
    EXPECT_EQ(label("Setting")->getColor(), Config::color2());
    EXPECT_EQ(label("Sound Effect : On")->getColor(), Config::color3());
}

struct SwitchCase {
    std::string before;
    std::string after;
    // Doubles as the test name in the instantiation below, so it has to be unique and free of
    // spaces and punctuation.
    std::string key;
    bool storedAfter;
    std::string volumeOp;  // empty: the switch sets no volume
    float volumeAfter;
};

class HomeSceneSwitchTest : public HomeSceneSettingsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(HomeSceneSwitchTest, EachTapFlipsTheStoredSettingAndTheText)
{
    const SwitchCase c = GetParam();
    openSettings();
    const std::size_t clicks = effectsPlayed("sounds/button_click.mp3");
    // Taken before the first tap, as the second tap must restore exactly this value.
    const bool storedBefore = store()->getBool(c.key);

    tapLabel(c.before);
    EXPECT_EQ(store()->getBool(c.key), c.storedAfter);
    EXPECT_NE(label(c.after), nullptr);
    EXPECT_EQ(label(c.before), nullptr);
    if (!c.volumeOp.empty()) {
        const auto values = volumes(c.volumeOp);
        // Guards the back() call below, which is undefined on an empty list.
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), c.volumeAfter);
    }
    EXPECT_TRUE(scene()->isPopupOpen());

    tapLabel(c.after);
    EXPECT_EQ(store()->getBool(c.key), storedBefore);
    EXPECT_NE(label(c.before), nullptr);
    EXPECT_EQ(effectsPlayed("sounds/button_click.mp3"), clicks) << "entries play no click";

    // Reopened, the popup reads what was stored last.
    tapLabel(c.before);
    // The popup must close first, since an open backdrop would swallow the tap on the settings
    // icon.
    harness.key(kite::KeyCode::Back);
    openSettings();
    EXPECT_NE(label(c.after), nullptr);
}

// The repeat entry is stored inverted: "Repeat Results : No" means noRepeatResult is true. The
// other three store true for On or Yes.
INSTANTIATE_TEST_SUITE_P(Entries, HomeSceneSwitchTest,
                         ::testing::Values(SwitchCase{"Background Music : On", "Background Music : Off",
                                                      "bgMusicOn", false, "setBackgroundMusicVolume", 0},
                                           SwitchCase{"Sound Effect : On", "Sound Effect : Off",
                                                      "soundEffectOn", false, "setEffectsVolume", 0.001f},
                                           SwitchCase{"Repeat Results : Yes", "Repeat Results : No",
                                                      "noRepeatResult", true, "", 0},
                                           SwitchCase{"Random Results : No", "Random Results : Yes",
                                                      "randomResult", true, "", 0}),
                         [](const ::testing::TestParamInfo<SwitchCase>& tested) { return tested.param.key; });

TEST_F(HomeSceneSettingsTest, MusicSwitchedBackOnResumesTheSameTrackAtItsVolume)
{
    openSettings();
    tapLabel("Background Music : On");
    tapLabel("Background Music : Off");
    EXPECT_EQ(harness.audio().getBackgroundMusicVolume(), 0.35f);
    // The single call is the one that started the track; switching works through the volume alone.
    EXPECT_EQ(harness.audio().callsOf("playBackgroundMusic").size(), 1u) << "the track was never restarted";
    EXPECT_EQ(harness.audio().callsOf("stopBackgroundMusic").size(), 0u);
}

TEST_F(HomeSceneSettingsTest, EffectsSwitchedOffAreNearlySilentThenSilentAfterARestart)
{
    openSettings();
    tapLabel("Sound Effect : On");
    // During the session the volume drops to 0.001, whereas after the restart below it is exactly
    // 0.
    EXPECT_EQ(harness.audio().getEffectsVolume(), 0.001f);
    // Switched off as well, so that one restart checks both stored settings.
    tapLabel("Background Music : On");

    ASSERT_TRUE(restart());
    EXPECT_FALSE(store()->getBool("soundEffectOn"));
    EXPECT_FALSE(store()->getBool("bgMusicOn"));
    EXPECT_EQ(harness.audio().getEffectsVolume(), 0.0f);
    EXPECT_EQ(harness.audio().getBackgroundMusicVolume(), 0.0f);
    openSettings();
    EXPECT_NE(label("Sound Effect : Off"), nullptr);
    EXPECT_NE(label("Background Music : Off"), nullptr);
}

TEST_F(HomeSceneSettingsTest, ThePrivacyEntryOpensTheConfiguredAddressAtEveryTap)
{
    openSettings();
    tapLabel("Privacy Policy");
    tapLabel("Privacy Policy");

    const auto& urls = harness.openedURLs();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], urls[1]);
    const std::string configured = ROTASELECT_PRIVACY_URL;
    if (!configured.empty()) {
        EXPECT_EQ(urls[0], configured);
    } else {
        // The page that ships with the app, by its file address.
        const std::string tail = "/web/privacy.html";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        ASSERT_EQ(urls[0].rfind("file:///", 0), 0u) << urls[0];
        // Without this check the unsigned subtraction below could wrap around for a short address.
        ASSERT_GT(urls[0].size(), tail.size());
        EXPECT_EQ(urls[0].substr(urls[0].size() - tail.size()), tail);
    }
    EXPECT_TRUE(scene()->isPopupOpen());
    for (const char* key : {"bgMusicOn", "soundEffectOn"}) EXPECT_TRUE(store()->getBool(key));
    // Asks has() rather than getBool(), because a missing key and a stored false are different
    // here: the privacy entry must write no setting.
    for (const char* key : {"noRepeatResult", "randomResult"}) EXPECT_FALSE(store()->has(key));
}

}  // namespace
}  // namespace scenetest
