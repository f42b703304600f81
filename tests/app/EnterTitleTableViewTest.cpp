// The title table as a user drives it: dragging with the 50-point rule, the
// snap back at release, edits written into the shared titles, rows that
// scroll away and come back, and on a desktop the mouse wheel and Tab.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnterTitleTableView.h"
#include "core/RefString.h"
#include "core/RefVector.h"
#include "input/KeyCode.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "store/KeyValueStore.h"
#include "testing/Harness.h"
#include "ui/FocusRing.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

using kite::Vec2;

// Where the enter-titles view places the table; its view is 1000 high, so
// it covers y 650 to 1650 and rows are 100 high from the top down.
constexpr float tableY = 650;
constexpr float tableTop = tableY + 1000;
constexpr float centerX = 768;
const Vec2 middle(centerX, 1150);

class TitleTableTest : public ::testing::Test {
protected:
    void build(int rows)
    {
        kite::KeyValueStore::getInstance()->setString("currentTheme", "default");
        for (int i = 1; i <= rows; ++i)
            titles.pushBack(kite::RefString::create("title " + std::to_string(i)));
        kite::Scene* scene = kite::Scene::create();
        table = new EnterTitleTableView(&titles);
        table->autorelease();
        table->setPosition(0, tableY);
        scene->addChild(table);
        harness.runScene(scene);
    }

    kite::TableView* view() const { return table->getTableView(); }
    float offsetY() const { return view()->getContentOffset().y; }

    kite::TextField* fieldOf(std::size_t idx) const
    {
        kite::TableViewCell* cell = view()->cellAtIndex(idx);
        return cell ? static_cast<kite::TextField*>(cell->getChildByTag(2)) : nullptr;
    }

    // The world y of a built row's top edge (NaN when it is not built).
    float rowTop(std::size_t idx) const
    {
        kite::TableViewCell* cell = view()->cellAtIndex(idx);
        if (!cell) {
            ADD_FAILURE() << "row " << idx << " is not built";
            return std::nanf("");
        }
        return cell->convertToWorldSpace(Vec2(0, cell->getContentSize().height)).y;
    }

    Vec2 fieldCentre(std::size_t idx) const
    {
        kite::TextField* field = fieldOf(idx);
        if (!field) {
            ADD_FAILURE() << "row " << idx << " is not built";
            return Vec2();
        }
        return field->convertToWorldSpace(
            Vec2(field->getContentSize().width / 2, field->getContentSize().height / 2));
    }

    std::vector<bool> fieldsEnabled() const
    {
        std::vector<bool> out;
        for (kite::TableViewCell* cell : view()->getBuiltCells()) {
            out.push_back(static_cast<kite::TextField*>(cell->getChildByTag(2))->isTouchEnabled());
        }
        return out;
    }

    void press(const Vec2& p)
    {
        harness.touchDown(p);
        harness.frame();
    }
    void moveTo(const Vec2& p)
    {
        harness.touchMove(p);
        harness.frame();
    }
    void release(const Vec2& p)
    {
        harness.touchUp(p);
        harness.frame();
    }
    // A drag straight up (dy > 0) or down, released where it ends.
    void dragBy(const Vec2& from, float dy)
    {
        press(from);
        for (int i = 1; i <= 5; ++i) moveTo(from + Vec2(0, dy * static_cast<float>(i) / 5));
        release(from + Vec2(0, dy));
    }

    void typeInto(std::size_t idx, const std::string& text)
    {
        harness.tap(fieldCentre(idx));
        ASSERT_EQ(kite::TextField::getFocused(), fieldOf(idx));
        harness.key(kite::KeyCode::End);
        harness.type(text);
    }

    // Declared before the harness: the table refers to the titles until the
    // harness has dropped the scene.
    kite::RefVector<kite::RefString> titles;
    kite::testing::Harness harness;
    EnterTitleTableView* table = nullptr;
};

TEST_F(TitleTableTest, RowsShowNumbersAndTitlesFromTheTop)
{
    build(20);
    EXPECT_FLOAT_EQ(rowTop(0), tableTop);
    for (std::size_t idx : {0u, 9u}) {
        SCOPED_TRACE(idx);
        ASSERT_NE(fieldOf(idx), nullptr);
        EXPECT_EQ(fieldOf(idx)->getText(), titles.at(idx)->getString());
        auto* number = static_cast<kite::Label*>(view()->cellAtIndex(idx)->getChildByTag(1));
        EXPECT_EQ(number->getString(), std::to_string(idx + 1));
    }
    EXPECT_EQ(view()->cellAtIndex(15), nullptr) << "only the rows in view are built";
}

// The table view's own touch handling is off, so only a direct call raises
// the notification; it names the row.
TEST_F(TitleTableTest, CellTouchedLogsTheRowsIndex)
{
    build(8);
    ASSERT_NE(view()->cellAtIndex(3), nullptr);
    table->onCellTouched(view(), view()->cellAtIndex(3));
    EXPECT_TRUE(harness.logged("cell touched at index: 3"));
}

struct DragCase {
    float dy;
    bool fieldsUsableDuringDrag;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << "drag of " << c.dy; }

class FiftyPointRuleTest : public TitleTableTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(FiftyPointRuleTest, FieldsStopTakingTouchesFromFiftyPointsUntilRelease)
{
    build(20);
    // The drag starts on row 3's field and comes back to it: only a drag of
    // less than 50 points may end in that field taking focus.
    const Vec2 start = fieldCentre(2);
    press(start);
    moveTo(start + Vec2(0, GetParam().dy));
    const std::vector<bool> expected(view()->getBuiltCells().size(), GetParam().fieldsUsableDuringDrag);
    EXPECT_EQ(fieldsEnabled(), expected);
    moveTo(start);
    release(start);
    harness.advance(0.3);
    EXPECT_EQ(fieldsEnabled(), std::vector<bool>(view()->getBuiltCells().size(), true));
    if (!GetParam().fieldsUsableDuringDrag) {
        EXPECT_EQ(kite::TextField::getFocused(), nullptr) << "a drag gave a field focus";
    }
    // After any drag a tap edits again.
    harness.tap(fieldCentre(4));
    EXPECT_EQ(kite::TextField::getFocused(), fieldOf(4));
}

INSTANTIATE_TEST_SUITE_P(TitleTable, FiftyPointRuleTest,
                         ::testing::Values(DragCase{49, true}, DragCase{-49, true}, DragCase{50, false},
                                           DragCase{-50, false}, DragCase{400, false}),
                         [](const ::testing::TestParamInfo<DragCase>& tested) {
                             const int dy = static_cast<int>(tested.param.dy);
                             return (dy < 0 ? "down" : "up") + std::to_string(dy < 0 ? -dy : dy);
                         });

TEST_F(TitleTableTest, ReleasePastEitherEndAnimatesBack)
{
    build(20);  // content 2000 in a view of 1000: offsets -1000 (top) to 0 (bottom)
    ASSERT_FLOAT_EQ(offsetY(), -1000);

    // Pulling the rows down past row 1, the rows follow the finger.
    press(middle);
    moveTo(middle - Vec2(0, 300));
    EXPECT_FLOAT_EQ(offsetY(), -1300);
    release(middle - Vec2(0, 300));
    harness.advance(0.05);
    EXPECT_LT(offsetY(), -1000) << "the snap is animated, not a jump";
    harness.advance(0.15);
    EXPECT_FLOAT_EQ(offsetY(), -1000);
    EXPECT_FLOAT_EQ(rowTop(0), tableTop);

    // Pushing them up past the last row: it comes back to the bottom.
    dragBy(Vec2(centerX, 660), 1300);
    harness.advance(0.2);
    EXPECT_FLOAT_EQ(offsetY(), 0);
    EXPECT_FLOAT_EQ(rowTop(19) - 100, tableY);

    // Within the ends, the rows stay where the drag left them.
    dragBy(middle, -300);
    harness.advance(0.2);
    EXPECT_FLOAT_EQ(offsetY(), -300);
}

TEST_F(TitleTableTest, FiveRowsAlwaysGoBackToTheTop)
{
    build(5);  // content 500 in a view of 1000
    const float top = 500;
    ASSERT_FLOAT_EQ(offsetY(), top);
    float x = 400;
    for (float dy : {300.f, -300.f, 40.f, -40.f}) {
        SCOPED_TRACE(dy);
        dragBy(Vec2(x += 50, middle.y), dy);
        harness.advance(0.2);
        EXPECT_FLOAT_EQ(offsetY(), top);
        EXPECT_FLOAT_EQ(rowTop(0), tableTop);
    }
}

TEST_F(TitleTableTest, GesturesStartingAtTheSamePointEachSnapBack)
{
    build(20);
    for (int gesture = 0; gesture < 3; ++gesture) {
        SCOPED_TRACE(gesture);
        dragBy(middle, -300);
        harness.advance(0.2);
        EXPECT_FLOAT_EQ(offsetY(), -1000);
    }
}

TEST_F(TitleTableTest, EndingAnEditWritesThatRowsTitle)
{
    build(8);
    typeInto(2, " edited");
    EXPECT_EQ(titles.at(2)->getString(), "title 3") << "nothing is written while typing";
    harness.key(kite::KeyCode::Enter);
    EXPECT_EQ(titles.at(2)->getString(), "title 3 edited");

    // Emptied and left by a tap elsewhere: an empty title.
    harness.tap(fieldCentre(5));
    for (int i = 0; i < 10; ++i) harness.key(kite::KeyCode::Backspace);
    harness.tap(Vec2(centerX, 200));
    EXPECT_EQ(titles.at(5)->getString(), "");

    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
        EXPECT_EQ(titles.at(i)->getString(), "title " + std::to_string(i + 1));
}

TEST_F(TitleTableTest, RowsScrolledAwayAndBackShowTheCurrentTitles)
{
    build(40);
    typeInto(0, " first");
    harness.key(kite::KeyCode::Enter);
    titles.at(25)->setString("changed by the scene");

    dragBy(middle, 2000);  // rows 21 to 30 in view
    harness.advance(0.2);
    ASSERT_EQ(view()->cellAtIndex(0), nullptr);
    ASSERT_NE(fieldOf(25), nullptr);
    dragBy(middle, -2000);
    harness.advance(0.2);
    ASSERT_FLOAT_EQ(offsetY(), -3000);
    for (kite::TableViewCell* cell : view()->getBuiltCells()) {
        const auto idx = static_cast<std::size_t>(cell->getIndex());
        EXPECT_EQ(static_cast<kite::TextField*>(cell->getChildByTag(2))->getText(),
                  titles.at(idx)->getString());
    }
    EXPECT_EQ(fieldOf(0)->getText(), "title 1 first");
}

TEST_F(TitleTableTest, MouseWheelScrollsWithinTheEnds)
{
    build(20);
    const float notch = 120;  // what the desktop backend hands over for one notch
    harness.mouseScroll(middle, notch);
    harness.frame();
    EXPECT_FLOAT_EQ(offsetY(), -1000 + notch * kite::ScrollView::WheelStep);
    harness.mouseScroll(middle, 50 * notch);
    harness.frame();
    EXPECT_FLOAT_EQ(offsetY(), 0);
    harness.mouseScroll(Vec2(centerX, 300), -notch);  // below the table
    harness.frame();
    EXPECT_FLOAT_EQ(offsetY(), 0);
    harness.mouseScroll(middle, -50 * notch);
    harness.frame();
    EXPECT_FLOAT_EQ(offsetY(), -1000);
}

TEST_F(TitleTableTest, MouseWheelWritesAnOpenEditBackFirst)
{
    build(20);
    typeInto(0, "!");
    harness.mouseScroll(middle, 360);
    harness.frame();
    EXPECT_EQ(titles.at(0)->getString(), "title 1!");
    EXPECT_EQ(kite::TextField::getFocused(), nullptr);
}

TEST_F(TitleTableTest, TabMovesToTheNextRowAndScrollsItIntoView)
{
    build(20);
    typeInto(9, " ten");  // the last row in view
    harness.key(kite::KeyCode::Tab);
    EXPECT_EQ(titles.at(9)->getString(), "title 10 ten");
    ASSERT_NE(fieldOf(10), nullptr);
    EXPECT_EQ(kite::TextField::getFocused(), fieldOf(10));
    EXPECT_GE(rowTop(10) - 100, tableY);
    EXPECT_LE(rowTop(10), tableTop);
    // Reached by Tab, the row's title is selected: typing replaces it.
    EXPECT_EQ(fieldOf(10)->getSelectedText(), "title 11");
    harness.type("eleven");
    harness.key(kite::KeyCode::Tab);
    EXPECT_EQ(titles.at(10)->getString(), "eleven");
    EXPECT_EQ(kite::TextField::getFocused(), fieldOf(11));
    // Shift+Tab goes back up a row.
    harness.key(kite::KeyCode::Tab, kite::KeyModifiers::Shift);
    EXPECT_EQ(kite::TextField::getFocused(), fieldOf(10));
    EXPECT_EQ(fieldOf(10)->getSelectedText(), "eleven");

    // On the last row Tab leaves the rows for the next control on screen;
    // with nothing else there, that is the topmost row in view again.
    dragBy(middle, 1500);
    harness.advance(0.2);
    harness.tap(fieldCentre(19));
    harness.key(kite::KeyCode::Tab);
    kite::TextField* focused = kite::TextField::getFocused();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, fieldOf(19));
    EXPECT_EQ(kite::FocusRing::getInstance()->getFocused(), focused);
    EXPECT_EQ(focused->getSelectedText(), focused->getText());
}

}  // namespace
