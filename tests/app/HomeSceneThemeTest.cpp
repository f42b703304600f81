// The theme preview popup as the scene builds it: the selected cell, the
// strip's offset, previewing, applying and closing.
#include "SceneFixture.h"
#include "support/CaseName.h"
#include "ThemeCell.h"
#include "core/Log.h"
#include "scene/ColorLayer.h"
#include "ui/ScrollView.h"

namespace scenetest {
namespace {

// Several helpers look into the popup that is open at the moment, so a test calls openPreview()
// before using them, and again after a restart.
class HomeSceneThemeTest : public SceneFixture {
protected:
    void openPreview()
    {
        tapThemed("icon-theme.png");
        ASSERT_TRUE(scene()->isPopupOpen());
        ASSERT_EQ(scene()->getCurrentView(), HomeScene::themePreviewPopupView);
    }

    // Finds the footer by what it holds: the child of the popup that has the strip, tag 205. The
    // caption (200) and the apply button (202) are children of the same node.
    kite::Node* footer() const
    {
        kite::Node* popup = scene()->getCurrentPopup();
        for (kite::Node* child : popup->getChildren()) {
            if (child->getChildByTag(205)) return child;
        }
        return nullptr;
    }
    kite::ScrollView* strip() const { return dynamic_cast<kite::ScrollView*>(footer()->getChildByTag(205)); }
    kite::Node* applyButton() const { return footer()->getChildByTag(202); }
    std::string caption() const
    {
        return dynamic_cast<kite::Label*>(footer()->getChildByTag(200))->getString();
    }

    ThemeCell* cell(const std::string& key)
    {
        for (ThemeCell* c : scene()->getThemeCellList()) {
            if (c->getKey() == key) return c;
        }
        return nullptr;
    }

    // Drags the strip so that the cell is in view, then taps it.
    void tapCell(const std::string& key)
    {
        ThemeCell* c = cell(key);
        ASSERT_NE(c, nullptr);
        // Six drags are the limit. The cell's place is measured again in each round because a drag
        // moves it.
        for (int tries = 0; tries < 6; ++tries) {
            const float x = worldCentre(c).x;
            // Far enough in when the centre is more than 300 from both edges of the window: 1536 -
            // 300 = 1236.
            if (x > 300 && x < 1236) break;
            // A cell right of the middle is pulled left, from 768 to 68, and one left of it is
            // pulled right, to 1468. The 1.5 seconds after the drag let the strip come to rest
            // before the next measurement.
            const float dx = x > 768 ? -700.0f : 700.0f;
            harness.drag(kite::Vec2(768, 250), kite::Vec2(768 + dx, 250), 12);
            harness.advance(1.5);
        }
        harness.tap(worldCentre(c));
    }

    // The files are in the order of starting, so back() is the latest music, and an unchanged
    // size() means that nothing was started in between.
    std::vector<std::string> musicStarted()
    {
        std::vector<std::string> files;
        for (const auto& call : harness.audio().callsOf("playBackgroundMusic")) files.push_back(call.file);
        return files;
    }
};

struct OffsetCase {
    const char* key;
    const char* caption;
    float offset;
};

class HomeSceneThemeOffsetTest : public HomeSceneThemeTest,
                                 public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(HomeSceneThemeOffsetTest, TheCurrentThemesCellIsSelectedAndScrolledTowardsTheLeft)
{
    const OffsetCase c = GetParam();
    store()->setString("currentTheme", c.key);
    ASSERT_TRUE(restart());
    openPreview();

    // The wanted offset, logged further down, is 300 less the cell's x. For wild-party, at x 1242,
    // that is 300 - 1242 = -942. The strip is 3050 wide, so it can go no further than 1536 - 3050
    // = -1514, where halloween and new-year stop.
    EXPECT_FLOAT_EQ(strip()->getContentOffset().x, c.offset);
    EXPECT_FLOAT_EQ(strip()->getContainerSize().width, 5 * 596 + 70);
    EXPECT_EQ(caption(), c.caption);
    EXPECT_EQ(scene()->getSelectingTheme(), cell(c.key));
    // The button is hidden by its opacity and stays in the tree, so it can still be found by its
    // tag.
    EXPECT_EQ(applyButton()->getOpacity(), 0) << "the current theme needs no applying";
    EXPECT_EQ(harness.audio().callsOf("playBackgroundMusic").size(), 1u) << "its music plays on";
    EXPECT_TRUE(harness.logged(kite::format("selectedThemeCell: %f", cell(c.key)->getPositionX())));
    EXPECT_TRUE(harness.logged(kite::format("scrollOffsetX: %f", 300 - cell(c.key)->getPositionX())))
        << "the offset before it is clamped";
}

INSTANTIATE_TEST_SUITE_P(Themes, HomeSceneThemeOffsetTest,
                         ::testing::Values(OffsetCase{"default", "Default Theme", 0},
                                           OffsetCase{"christmas", "Christmas Theme", 0},
                                           OffsetCase{"wild-party", "Wild Party Theme", -942},
                                           OffsetCase{"halloween", "Halloween Theme", -1514},
                                           OffsetCase{"new-year", "Chinese New Year Theme", -1514}),
                         [](const ::testing::TestParamInfo<OffsetCase>& tested) {
                             // Keys such as wild-party hold a hyphen, which gtest does not accept
                             // in a test name, so they cannot be used as they are.
                             return testsupport::caseName(tested.param.key);
                         });

TEST_F(HomeSceneThemeTest, ThePopupFillsTheWindowWithItsParts)
{
    openPreview();
    kite::Layer* popup = scene()->getCurrentPopup();
    EXPECT_EQ(popup->getContentSize(), Config::winSize);
    EXPECT_EQ(popup->getBoundingBox(), kite::Rect(0, 0, 1536, 2048));
    EXPECT_NE(label("THEME PREVIEW"), nullptr);
    auto* preview = dynamic_cast<kite::Sprite*>(popup->getChildByTag(207));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getFile(), "images/default/preview.jpg");
    EXPECT_EQ(preview->getPosition(), kite::Vec2(768, 1024));
    ASSERT_EQ(scene()->getThemeCellList().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // The cells stand 596 apart, beginning at x 50, so the third is at 2 x 596 + 50 = 1242.
        EXPECT_EQ(scene()->getThemeCellList().at(i)->getPosition(), kite::Vec2(596.0f * i + 50, 50));
    }
    EXPECT_TRUE(harness.logged("scrollLayerHeight:380.000000"));
    // The apply button's top-right corner is 50 in from the footer's corner.
    kite::Node* item = applyButton()->getChildByTag(1);
    // The item's box is measured inside the apply button's node, so the node's position is added
    // to get footer coordinates. The footer is 1536 wide and 600 high.
    const kite::Rect box = item->getBoundingBox();
    EXPECT_FLOAT_EQ(applyButton()->getPositionX() + box.getMaxX(), 1536 - 50);
    EXPECT_FLOAT_EQ(applyButton()->getPositionY() + box.getMaxY(), 600 - 50);
}

TEST_F(HomeSceneThemeTest, PreviewingAnotherThemeShowsItPlaysItAndOffersApply)
{
    openPreview();
    tapCell("christmas");
    EXPECT_EQ(caption(), "Christmas Theme");
    EXPECT_EQ(applyButton()->getOpacity(), 255);
    EXPECT_EQ(dynamic_cast<kite::Sprite*>(scene()->getCurrentPopup()->getChildByTag(207))->getFile(),
              "images/christmas/preview.jpg");
    EXPECT_EQ(musicStarted().back(), "sounds/christmas/bg_music.mp3");
    // A preview moves playingMusic alone; currentTheme waits until the theme is applied.
    EXPECT_EQ(store()->getString("playingMusic"), "christmas");
    EXPECT_EQ(store()->getString("currentTheme"), "default");

    const std::size_t started = musicStarted().size();
    tapCell("christmas");
    EXPECT_EQ(musicStarted().size(), started) << "the selected cell again: no restart";

    // Going back to the current theme hides the apply button again, and its music has to start
    // anew because the preview had replaced it.
    tapCell("default");
    EXPECT_EQ(applyButton()->getOpacity(), 0);
    EXPECT_EQ(musicStarted().back(), "sounds/default/bg_music.mp3");
}

TEST_F(HomeSceneThemeTest, ClosingAfterAPreviewRestartsTheCurrentThemesMusic)
{
    openPreview();
    tapCell("wild-party");
    ASSERT_EQ(musicStarted().back(), "sounds/wild-party/bg_music.mp3");

    // Closing works as a cancel: the music follows currentTheme again, which the preview left
    // unchanged.
    harness.tap(worldCentre(closeIcon()));
    EXPECT_FALSE(scene()->isPopupOpen());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    EXPECT_EQ(musicStarted().back(), "sounds/default/bg_music.mp3");
    EXPECT_EQ(store()->getString("playingMusic"), "default");
    EXPECT_EQ(store()->getString("currentTheme"), "default");
}

TEST_F(HomeSceneThemeTest, ApplyingHalloweenRebuildsTheSceneInItsThemeWithTheMusicGoingOn)
{
    // A number other than the initial 5, so that a rebuild which reset the field would show.
    typeNumber("9");
    openPreview();
    tapCell("halloween");
    // Counted after the preview has started the Halloween music, so an equal count later means
    // that applying let it play on.
    const std::size_t started = musicStarted().size();
    ASSERT_EQ(musicStarted().back(), "sounds/halloween/bg_music.mp3");

    harness.tap(worldCentre(applyButton()->getChildByTag(1)));
    EXPECT_EQ(store()->getString("currentTheme"), "halloween");
    EXPECT_FALSE(scene()->isPopupOpen());
    EXPECT_EQ(backdrop(), nullptr);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    EXPECT_EQ(musicStarted().size(), started) << "no restart";

    auto* background = dynamic_cast<kite::ColorLayer*>(scene()->getChildren().front());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getColor(), kite::Color3B(63, 70, 60));
    EXPECT_NE(button("images/halloween/btn-ok.png"), nullptr);
    // The missing default button shows that the old view was removed and not just covered by the
    // new one.
    EXPECT_EQ(button("images/default/btn-ok.png"), nullptr);
    EXPECT_EQ(numberField()->getText(), "9") << "the number chosen before";

    // The next start stays in the new theme.
    ASSERT_TRUE(restart());
    EXPECT_EQ(harness.audio().getBackgroundMusicFile(), "sounds/halloween/bg_music.mp3");
    EXPECT_NE(button("images/halloween/btn-ok.png"), nullptr);
}

TEST_F(HomeSceneThemeTest, AKeyOutsideTheCatalogueShowsTheDefaultLookAndKeepsTheSetting)
{
    // This key is not empty, so the start leaves it alone. It has no cell of its own, and the
    // popup falls back to the default one.
    store()->setString("currentTheme", "summer");
    ASSERT_TRUE(restart());
    openPreview();

    EXPECT_EQ(caption(), "Default Theme");
    EXPECT_EQ(scene()->getSelectingTheme(), cell("default"));
    EXPECT_FLOAT_EQ(strip()->getContentOffset().x, 0);
    EXPECT_EQ(store()->getString("currentTheme"), "summer");
    // Apply is offered because the theme shown, default, differs from the stored key, summer.
    EXPECT_EQ(applyButton()->getOpacity(), 255) << "default can be applied";

    // Closing without applying must not write the fallback to the store.
    harness.key(kite::KeyCode::Back);
    EXPECT_FALSE(scene()->isPopupOpen());
    EXPECT_EQ(store()->getString("currentTheme"), "summer");
}

}  // namespace
}  // namespace scenetest
