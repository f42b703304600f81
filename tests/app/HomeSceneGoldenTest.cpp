// Every screen of the app, drawn headless and compared with its reference
// picture in tests/golden/ (ROTASELECT_UPDATE_GOLDEN=1 rewrites them).
#include "Database.h"
#include "SceneFixture.h"
#include "support/CaseName.h"

namespace scenetest {
namespace {

class HomeSceneGoldenTest : public SceneFixture, public ::testing::WithParamInterface<const char*> {
protected:
    HomeSceneGoldenTest() : SceneFixture(kite::Size(768, 1024)) {}

    void SetUp() override
    {
        store()->setString("currentTheme", GetParam());
        ASSERT_TRUE(restart());
        Config::seedRandom(424242);
    }

    void expectScreen(const std::string& screen)
    {
        harness.advance(1.0);
        std::vector<std::uint32_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(harness.screenshot(rgba, width, height));
        const std::string reference =
            std::string(ROTASELECT_SOURCE_DIR) + "/tests/golden/" + screen + "-" + GetParam() + ".png";
        // Every label on screen is also compared on its own: a wrong colour
        // or text in one label is far below the whole picture's allowance.
        kite::testing::GoldenCheck check;
        check.regions = kite::testing::textRegions();
        EXPECT_TRUE(kite::testing::matchesGolden(reference, rgba, width, height, check)) << reference;
    }
};

TEST_P(HomeSceneGoldenTest, HomeAndSettings)
{
    expectScreen("home");
    tapThemed("icon-setting.png");
    expectScreen("settings");
}

TEST_P(HomeSceneGoldenTest, TitlesDrawAndResult)
{
    enterTitlesFor(6);
    typeTitle(0, "Pizza");
    typeTitle(1, "\xE5\xA3\xBD\xE5\x8F\xB8 Sushi");
    typeTitle(2, "Tacos");
    expectScreen("titles");
    startDraw();
    expectScreen("draw");
    spinToResult();
    expectScreen("result");
}

// Titles in scripts that are shaped, read right to left or drawn in colour:
// in the fields, on the wheel and as the result.
TEST_P(HomeSceneGoldenTest, ScriptsInFieldsOnTheWheelAndOnTheResult)
{
    const std::vector<std::string> titles = {"مرحبا بالعالم", "שלום עולם", "नमस्ते दुनिया",
                                             "สวัสดีชาวโลก",  "🍕🎉 Party",  "Mixed عربي English"};
    enterTitlesFor(static_cast<int>(titles.size()));
    for (std::size_t i = 0; i < titles.size(); ++i) typeTitle(i, titles[i]);
    expectScreen("scripts-titles");
    startDraw();
    expectScreen("scripts-draw");
    spinToResult();
    expectScreen("scripts-result");
}

TEST_P(HomeSceneGoldenTest, LoadPopupWithRowsAndThemePreview)
{
    {
        Database db;
        db.initDB();
        db.addOptionList("Lunch", {"Pizza", "Sushi"});
        db.addOptionList("Weekend \xE8\xA8\x88\xE5\x8A\x83", {"Hike", "Movie", "Museum"});
        db.addOptionList("Chores", {"Dishes", "Laundry"});
    }
    enterTitlesFor(3);
    tapThemed("btn-load.png");
    expectScreen("load");
    harness.key(kite::KeyCode::Back);
    harness.key(kite::KeyCode::Back);
    tapThemed("icon-theme.png");
    expectScreen("theme-preview");
}

INSTANTIATE_TEST_SUITE_P(Themes, HomeSceneGoldenTest, ::testing::Values("default", "halloween"),
                         [](const ::testing::TestParamInfo<const char*>& tested) {
                             return testsupport::caseName(tested.param);
                         });

}  // namespace
}  // namespace scenetest
