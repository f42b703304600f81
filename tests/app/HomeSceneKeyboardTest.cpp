// The app without a mouse: Enter on each view, Space on the wheel, Ctrl+Q,
// the focus ring's order; and with one: pressed and hovered buttons, the
// pointer's shape.
#include <set>

#include "SceneFixture.h"
#include "backend/headless/HeadlessPlatform.h"
#include "render/Renderer.h"
#include "scene/DrawNode.h"
#include "system/Platform.h"
#include "ui/FocusRing.h"
#include "ui/ScrollView.h"

namespace scenetest {
namespace {

using kite::KeyCode;
using kite::KeyModifiers;

class KeyboardTest : public SceneFixture {
protected:
    explicit KeyboardTest(kite::Size framePixels = kite::Size(192, 256)) : SceneFixture(framePixels) {}

    kite::FocusRing* ring() const { return kite::FocusRing::getInstance(); }

    // What a control is, as a user would name it: a button's picture, a
    // text item's words, "field".
    static std::string name(kite::Node* control)
    {
        if (auto* image = dynamic_cast<kite::ImageMenuItem*>(control)) {
            const std::string& file = image->getNormalImage()->getFile();
            return file.substr(file.rfind('/') + 1);
        }
        if (auto* text = dynamic_cast<kite::LabelMenuItem*>(control)) return text->getLabel()->getString();
        if (dynamic_cast<kite::TextField*>(control)) return "field";
        return control ? "other" : "none";
    }

    // The controls the ring visits, from pressing Tab `count` times.
    std::vector<std::string> tabThrough(int count, KeyModifiers modifiers = KeyModifiers::None)
    {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            harness.key(KeyCode::Tab, modifiers);
            seen.push_back(name(ring()->getFocused()));
        }
        return seen;
    }

    long clicks() { return static_cast<long>(effectsPlayed("sounds/button_click.mp3")); }
    std::size_t clickCountLines() const { return countLogged("click_count:"); }
};

// --- Enter ---------------------------------------------------------------------

TEST_F(KeyboardTest, EnterPressesTheMainButtonOfEachView)
{
    // Home: OK, with the click and the count a tap gives.
    const long before = clicks();
    harness.key(KeyCode::Enter);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(clickCountLines(), 1u);

    // Enter titles: Start.
    harness.key(KeyCode::Enter);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::drawView);
    harness.advance(0.6);

    // Result: Replay brings the wheel back up.
    spinToResult();
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::resultView);
    ASSERT_NE(viewLayer()->getChildByTag(5), nullptr);
    harness.key(KeyCode::Enter);
    EXPECT_EQ(viewLayer()->getChildByTag(5), nullptr);
    harness.advance(0.6);
    EXPECT_TRUE(scene()->getWheel()->isTouchEnabled());
    EXPECT_EQ(clickCountLines(), 3u);
}

TEST_F(KeyboardTest, EnterEndsAnEditFirstThenSaves)
{
    harness.key(KeyCode::Enter);
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    tapThemed("btn-save.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::savePopupView);
    kite::TextField* field = kite::TextField::getFocused();
    ASSERT_NE(field, nullptr);
    harness.type("Lunch");
    // The first Enter belongs to the field being edited.
    harness.key(KeyCode::Enter);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::savePopupView);
    harness.key(KeyCode::Enter);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_TRUE(harness.logged("Lunch"));
    tapThemed("btn-load.png");
    EXPECT_NE(label("1. Lunch"), nullptr);
}

TEST_F(KeyboardTest, AHeldEnterLooksPressedAndActsOnRelease)
{
    kite::ImageMenuItem* ok = themedButton("btn-ok.png");
    ASSERT_NE(ok, nullptr);
    harness.keyPress(KeyCode::Enter);
    EXPECT_EQ(ok->getNormalImage()->getColor(), kite::ImageMenuItem::PressedTint);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    harness.keyPress(KeyCode::Enter);  // the key repeats while held
    harness.keyRelease(KeyCode::Enter);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(clickCountLines(), 1u);
}

// --- Space -----------------------------------------------------------------------

TEST_F(KeyboardTest, SpaceSpinsTheWheelWithTheFairDrawOfADrag)
{
    // From the same start and the same seed, the same spin.
    auto spinOnce = [&](std::uint64_t seed) {
        if (scene()->getCurrentView() == HomeScene::homeView) enterTitlesFor(6);
        startDraw();
        Config::seedRandom(seed);
        harness.clearLog();
        harness.key(KeyCode::Space);
        // One draw however often Space is pressed while it spins.
        harness.key(KeyCode::Space);
        EXPECT_FALSE(scene()->getWheel()->isTouchEnabled());
        harness.advance(8.5 + 0.8 + 0.6);
        EXPECT_EQ(scene()->getCurrentView(), HomeScene::resultView);
        EXPECT_EQ(countLogged("Title OK:"), 1u);
        EXPECT_GE(countLogged("getResultByDistance:"), 1u);
        EXPECT_GE(effectsPlayed("sounds/collision.mp3"), 35u);
        EXPECT_EQ(lastLogged("result:"), lastLogged("Title OK:"));
        return lastLogged("Title OK:") + " after " + lastLogged("distance:");
    };
    const std::string first = spinOnce(2026);
    ASSERT_TRUE(restart());
    EXPECT_EQ(spinOnce(2026), first);

    // Either way round, as the seed has it.
    std::set<bool> clockwise;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(restart());
        spinOnce(seed);
        clockwise.insert(lastLogged("distance:").front() != '-');
    }
    EXPECT_EQ(clockwise.size(), 2u);
}

// --- Ctrl+Q ----------------------------------------------------------------------

TEST_F(KeyboardTest, CtrlQQuitsFromAnywhereTakingTheEditInProgress)
{
    enterTitlesFor(3);
    kite::TextField* field = titleField(1);
    ASSERT_NE(field, nullptr);
    harness.tap(worldCentre(field));
    ASSERT_TRUE(field->isEditing());
    harness.type("!");
    // Neither Q alone nor typing quits.
    harness.key(KeyCode::Q);
    EXPECT_FALSE(harness.directorEnded());
    harness.key(KeyCode::Q, KeyModifiers::Ctrl);
    EXPECT_TRUE(harness.directorEnded());
    EXPECT_EQ(titles()[1], "2!");
    // As with the back key, the titles are not saved as remembered options.
    EXPECT_NE(store()->getString("title1"), "2!");
}

TEST_F(KeyboardTest, CtrlQQuitsWithAPopupOpen)
{
    tapThemed("icon-setting.png");
    ASSERT_TRUE(scene()->isPopupOpen());
    harness.key(KeyCode::Q, KeyModifiers::Ctrl);
    EXPECT_TRUE(harness.directorEnded());
}

// --- the focus ring ----------------------------------------------------------------

TEST_F(KeyboardTest, TabVisitsTheControlsInReadingOrder)
{
    const std::vector<std::string> home = {"icon-theme.png", "icon-setting.png", "arrow-left.png",
                                           "field",          "arrow-right.png",  "btn-ok.png"};
    std::vector<std::string> around = home;
    around.push_back(home.front());  // and round again
    EXPECT_EQ(tabThrough(7), around);
    EXPECT_EQ(tabThrough(2, KeyModifiers::Shift),
              (std::vector<std::string>{"btn-ok.png", "arrow-right.png"}));

    // A field reached by Tab has its text selected: typing replaces it.
    tabThrough(1, KeyModifiers::Shift);
    ASSERT_EQ(name(ring()->getFocused()), "field");
    EXPECT_TRUE(numberField()->isEditing());
    EXPECT_EQ(numberField()->getSelectedText(), "5");
    harness.type("7");
    EXPECT_EQ(numberField()->getText(), "7");
    // Tab takes the edit with it (the number is checked) and goes on.
    EXPECT_EQ(tabThrough(1), (std::vector<std::string>{"arrow-right.png"}));
    EXPECT_EQ(scene()->getNumOfOptions(), 7);

    // Space presses the control under the ring, with its click.
    const long before = clicks();
    harness.key(KeyCode::Space);
    EXPECT_EQ(numberField()->getText(), "8");
    EXPECT_EQ(clicks(), before + 1);
    // Enter too, and the ring stays on it.
    harness.key(KeyCode::Enter);
    EXPECT_EQ(numberField()->getText(), "9");
    EXPECT_EQ(name(ring()->getFocused()), "arrow-right.png");

    // A tap hides the ring; the next Tab starts again at the top.
    harness.tap(kite::Vec2(768, 300));
    EXPECT_EQ(ring()->getFocused(), nullptr);
    EXPECT_EQ(tabThrough(1), (std::vector<std::string>{"icon-theme.png"}));
}

// A count typed without the mouse: Tab to the field, type, Enter ends the
// edit, Enter again is OK.
TEST_F(KeyboardTest, EnterAfterAnEditReachedByTabGoesOn)
{
    tabThrough(4);
    ASSERT_TRUE(numberField()->isEditing());
    harness.type("3");
    harness.key(KeyCode::Enter);
    EXPECT_FALSE(numberField()->isEditing());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    harness.key(KeyCode::Enter);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(titles().size(), 3u);
}

TEST_F(KeyboardTest, TheRingStaysInsideTheOpenPopup)
{
    tapThemed("icon-setting.png");
    ASSERT_TRUE(scene()->isPopupOpen());
    const std::vector<std::string> expected = {
        "icon-close.png",      "Background Music : On", "Sound Effect : On", "Repeat Results : Yes",
        "Random Results : No", "Privacy Policy",        "icon-close.png"};
    EXPECT_EQ(tabThrough(7), expected);
    // Enter presses the entry under the ring, not a button of the view beneath.
    tabThrough(1);
    harness.key(KeyCode::Enter);
    EXPECT_FALSE(store()->getBool("bgMusicOn"));
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::settingPopupView);
    // Closed, the view's controls come back.
    harness.key(KeyCode::Back);
    EXPECT_EQ(tabThrough(1), (std::vector<std::string>{"icon-theme.png"}));
}

TEST_F(KeyboardTest, TheRingScrollsTheLoadListToTheRowItIsOn)
{
    harness.key(KeyCode::Enter);
    for (int i = 1; i <= 12; ++i) {
        tapThemed("btn-save.png");
        harness.type("L" + std::to_string(i));
        harness.key(KeyCode::Enter);
        harness.key(KeyCode::Enter);
    }
    tapThemed("btn-load.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::loadPopupView);
    std::vector<std::string> rows;
    for (int i = 0; i < 40 && rows.size() < 12; ++i) {
        harness.key(KeyCode::Tab);
        kite::Node* on = ring()->getFocused();
        ASSERT_NE(on, nullptr);
        const std::string n = name(on);
        if (n.find(". L") == std::string::npos) continue;
        rows.push_back(n);
        // The row is scrolled into the list's view.
        EXPECT_TRUE(on->isInputVisibleAt(worldCentre(on))) << n;
    }
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.front(), "1. L1");
    EXPECT_EQ(rows.back(), "12. L12");
}

TEST_F(KeyboardTest, TabGoesThroughTheTitlesAndOnToTheButtons)
{
    enterTitlesFor(2);
    EXPECT_EQ(tabThrough(6),
              (std::vector<std::string>{"icon-setting.png", "field", "field", "Remember My Options : Yes",
                                        "btn-back.png", "btn-load.png"}));
    // Shift+Tab from the buttons back into the last title.
    EXPECT_EQ(tabThrough(3, KeyModifiers::Shift),
              (std::vector<std::string>{"btn-back.png", "Remember My Options : Yes", "field"}));
    EXPECT_EQ(kite::TextField::getFocused(), titleField(1));
    EXPECT_EQ(titleField(1)->getSelectedText(), "2");
}

// Pixels need a frame where the ring's band is several pixels wide.
class RingPixelsTest : public KeyboardTest {
protected:
    RingPixelsTest() : KeyboardTest(kite::Size(768, 1024)) {}
};

TEST_F(RingPixelsTest, TheRingIsDrawnAroundTheControl)
{
    tabThrough(6);
    kite::ImageMenuItem* ok = themedButton("btn-ok.png");
    ASSERT_EQ(ring()->getFocused(), ok);
    kite::DrawNode* drawn = ring()->getRingNode();
    ASSERT_NE(drawn, nullptr);
    ASSERT_TRUE(shown(drawn));
    kite::Rect bounds;
    ASSERT_TRUE(drawn->getDrawBounds(bounds));
    const kite::Rect box = ok->getBoundingBox();
    const kite::Vec2 c = worldCentre(ok);
    EXPECT_LT(bounds.getMinX(), c.x - box.size.width / 2);
    EXPECT_GT(bounds.getMaxX(), c.x + box.size.width / 2);
    EXPECT_LT(bounds.getMinY(), c.y - box.size.height / 2);
    EXPECT_GT(bounds.getMaxY(), c.y + box.size.height / 2);
    // No wider than a ring's few units around it.
    EXPECT_GT(bounds.getMinX(), c.x - box.size.width / 2 - 40);

    // Pixels: the band is light where the ring runs above the button.
    std::vector<std::uint32_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(harness.screenshot(rgba, w, h));
    const float scale = static_cast<float>(w) / 1536.0f;
    const int px = static_cast<int>(c.x * scale);
    int lightRows = 0;
    for (float y = c.y + box.size.height / 2 + 8; y < c.y + box.size.height / 2 + 30; y += 1) {
        const int py = static_cast<int>((2048 - y) * scale);
        const kite::Color4B p = kite::pixelColor(rgba[static_cast<std::size_t>(py * w + px)]);
        if (p.r > 240 && p.g > 240 && p.b > 240) ++lightRows;
    }
    EXPECT_GT(lightRows, 0);

    // Off the view, no ring.
    harness.key(KeyCode::Enter);
    EXPECT_EQ(ring()->getFocused(), nullptr);
    EXPECT_FALSE(shown(drawn));
}

// --- the mouse -----------------------------------------------------------------------

TEST_F(KeyboardTest, ButtonsLookPressedAndHoveredAndThePointerFollows)
{
    kite::ImageMenuItem* ok = themedButton("btn-ok.png");
    ASSERT_NE(ok, nullptr);
    const kite::Vec2 onOk = worldCentre(ok);
    auto cursor = [&] { return harness.platform().getCursor(); };

    struct Step {
        const char* name;
        kite::Vec2 at;
        kite::Platform::Cursor cursor;
        float okScale;
    };
    const std::vector<Step> steps = {
        {"over OK", onOk, kite::Platform::Cursor::Hand, kite::MenuItem::HoverScale},
        {"over the field", worldCentre(numberField()), kite::Platform::Cursor::IBeam, 1},
        {"over nothing", kite::Vec2(768, 300), kite::Platform::Cursor::Arrow, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        harness.hover(step.at);
        EXPECT_EQ(cursor(), step.cursor);
        EXPECT_FLOAT_EQ(ok->getScaleX(), step.okScale);
    }

    // Pressed: the normal picture darkened (these buttons give no other).
    harness.hover(onOk);
    harness.touchDown(onOk);
    EXPECT_EQ(ok->getNormalImage()->getColor(), kite::ImageMenuItem::PressedTint);
    EXPECT_TRUE(ok->getNormalImage()->isVisible());
    harness.touchMove(kite::Vec2(768, 300));
    EXPECT_EQ(ok->getNormalImage()->getColor(), kite::Color3B::white());
    harness.touchCancel();

    // Under an open popup nothing of the view answers the pointer.
    kite::ImageMenuItem* theme = themedButton("icon-theme.png");
    tapThemed("icon-setting.png");
    harness.hover(worldCentre(theme));
    EXPECT_FLOAT_EQ(theme->getScaleX(), 1);
    EXPECT_EQ(cursor(), kite::Platform::Cursor::Arrow);
}

TEST_F(KeyboardTest, TheWheelShowsAHandWhileItCanBeSpun)
{
    enterTitlesFor(4);
    startDraw();
    Wheel* wheel = scene()->getWheel();
    const kite::Vec2 c = wheel->getParent()->convertToWorldSpace(wheel->getPosition());
    harness.hover(c + kite::Vec2(300, 0));
    EXPECT_EQ(harness.platform().getCursor(), kite::Platform::Cursor::Hand);
    harness.key(KeyCode::Space);
    harness.hover(c + kite::Vec2(310, 0));
    EXPECT_EQ(harness.platform().getCursor(), kite::Platform::Cursor::Arrow);
}

}  // namespace
}  // namespace scenetest
