// The theme cells of the preview popup: what counts as a tap, what a
// selected cell looks like, its music, and applying its theme.
#include "SceneFixture.h"
#include "ThemeCell.h"
#include "scene/ColorLayer.h"

namespace scenetest {
namespace {

// Opens the theme preview popup before each test and checks what touches on its cells do to the
// selecting theme, the cell's colour bar and the background music. Selecting only previews a
// theme; confirmSelect then stores it as the current one and rebuilds the scene. Cells are looked
// up by theme key and their bars by type. SetUp clears the log and the audio record once the popup
// is open, so the tests see only the calls and lines they cause themselves.
class ThemeCellTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        tapThemed("icon-theme.png");
        ASSERT_EQ(scene()->getCurrentView(), HomeScene::themePreviewPopupView);
        harness.clearLog();
        harness.audio().clearCalls();
    }

    // Finds a cell by its theme key, not by its shown title; null when no cell has that key.
    ThemeCell* cell(const std::string& key) const
    {
        for (ThemeCell* c : scene()->getThemeCellList()) {
            if (c->getKey() == key) return c;
        }
        return nullptr;
    }

    // Looks at direct children only and returns the first colour layer, whether it is a caption
    // strip or covers the whole cell.
    kite::ColorLayer* captionBar(ThemeCell* c) const
    {
        for (kite::Node* child : c->getChildren()) {
            if (auto* bar = dynamic_cast<kite::ColorLayer*>(child)) return bar;
        }
        return nullptr;
    }

    // Counts starts instead of asking which file is playing, because starting the same file again
    // would not show in the file name.
    std::size_t musicStarts() { return harness.audio().callsOf("playBackgroundMusic").size(); }
};

TEST_F(ThemeCellTest, SelectedCellIsCoveredInItsColourAndTheOthersShowACaption)
{
    ThemeCell* selected = cell("default");
    ASSERT_EQ(scene()->getSelectingTheme(), selected);
    for (ThemeCell* c : scene()->getThemeCellList()) {
        SCOPED_TRACE(c->getKey());
        kite::ColorLayer* bar = captionBar(c);
        ASSERT_NE(bar, nullptr);
        const bool isSelected = c == selected;
        EXPECT_EQ(c->getContentSize(), kite::Size(566, 300));
        // The same bar serves both states: it fills the 566 x 300 cell when selected and is an 80
        // high strip otherwise.
        EXPECT_EQ(bar->getContentSize(), kite::Size(566, isSelected ? 300 : 80));
        EXPECT_EQ(bar->getOpacity(), isSelected ? 229 : 255);
        EXPECT_EQ(bar->getColor(), c->getBgColor());
        ASSERT_EQ(bar->getChildrenCount(), 1u);
        // The label sits at the bar's centre: 283 is half of 566, and 150 and 40 are half of the
        // two heights.
        EXPECT_EQ(bar->getChildren().front()->getPosition(), kite::Vec2(283, isSelected ? 150 : 40));
        EXPECT_EQ(static_cast<kite::Label*>(bar->getChildren().front())->getString(), c->getTitle());
    }
}

struct Gesture {
    const char* name;
    float dx, dy;
    bool selects;
};

void PrintTo(const Gesture& g, std::ostream* os)
{
    *os << g.name;
}

class ThemeCellTapTest : public ThemeCellTest, public ::testing::WithParamInterface<Gesture> {};

// Only the sideways distance counts, and the limit itself is out: 49 to either side selects, 50
// does not, while 300 straight up still does. A rejected gesture must leave the default theme
// selected, its bar low and its music on.
TEST_P(ThemeCellTapTest, OnlyATouchEndingWithinFiftyToEitherSideIsATap)
{
    const Gesture& g = GetParam();
    ThemeCell* christmas = cell("christmas");
    const kite::Vec2 from = worldCentre(christmas);
    harness.drag(from, from + kite::Vec2(g.dx, g.dy), 8);

    // The title is logged even for gestures that select nothing, which shows that the cell did
    // receive the touch and turned it down at the end.
    EXPECT_TRUE(harness.logged("Christmas")) << "the touch began on the cell";
    EXPECT_EQ(scene()->getSelectingTheme(), g.selects ? christmas : cell("default"));
    EXPECT_EQ(captionBar(christmas)->getContentSize().height, g.selects ? 300 : 80);
    EXPECT_EQ(harness.audio().getBackgroundMusicFile(),
              g.selects ? "sounds/christmas/bg_music.mp3" : "sounds/default/bg_music.mp3");
}

// The pairs at 49 and 50 pin the limit on both sides.
INSTANTIATE_TEST_SUITE_P(ThemeCell, ThemeCellTapTest,
                         ::testing::Values(Gesture{"Still", 0, 0, true}, Gesture{"Right10", 10, 0, true},
                                           Gesture{"Left10", -10, 0, true}, Gesture{"Right49", 49, 0, true},
                                           Gesture{"Left49", -49, 0, true}, Gesture{"Up300", 0, 300, true},
                                           Gesture{"Right50", 50, 0, false}, Gesture{"Left50", -50, 0, false},
                                           Gesture{"Left400", -400, 0, false}),
                         [](const ::testing::TestParamInfo<Gesture>& tested) { return tested.param.name; });

TEST_F(ThemeCellTest, ATouchOutsideEveryCellSelectsNothing)
{
    // The gap between the first two cells, the caption, the preview picture.
    for (const kite::Vec2& p : {kite::Vec2(631, 250), kite::Vec2(100, 500), kite::Vec2(768, 1024)}) {
        SCOPED_TRACE(p.x);
        harness.tap(p);
        EXPECT_EQ(scene()->getSelectingTheme(), cell("default"));
    }
    // A cell logs its title when a touch begins on it, so no title in the log means no cell took
    // any of the three taps.
    for (ThemeCell* c : scene()->getThemeCellList()) EXPECT_FALSE(harness.logged(c->getTitle()));
    EXPECT_EQ(musicStarts(), 0u);
}

TEST_F(ThemeCellTest, TappingTheSelectedCellAgainKeepsItsMusicPlaying)
{
    harness.tap(worldCentre(cell("christmas")));
    // SetUp cleared the record, so this one start belongs to the first tap; the two taps after it
    // must add none.
    ASSERT_EQ(musicStarts(), 1u);
    harness.tap(worldCentre(cell("christmas")));
    harness.tap(worldCentre(cell("christmas")));
    EXPECT_EQ(musicStarts(), 1u);
    EXPECT_EQ(scene()->getSelectingTheme(), cell("christmas"));
}

TEST_F(ThemeCellTest, ApplyingMakesTheThemeCurrentAndRebuildsTheSceneInIt)
{
    harness.tap(worldCentre(cell("christmas")));
    // Read after the preview tap, so a second start caused by applying or by the rebuilt scene
    // would show up as a difference.
    const std::size_t started = musicStarts();
    cell("christmas")->confirmSelect();
    harness.frame();

    EXPECT_EQ(store()->getString("currentTheme"), "christmas");
    EXPECT_FALSE(scene()->isPopupOpen());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    // Names the christmas path outright instead of using themedButton, so the check does not
    // depend on what Config::themePath returns.
    EXPECT_NE(button("images/christmas/btn-ok.png"), nullptr);
    EXPECT_EQ(musicStarts(), started) << "the previewed music goes on";
}

}  // namespace
}  // namespace scenetest
