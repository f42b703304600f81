/*
 * Exercises a vertical table of 100-unit rows against an object that is its data source, its
 * delegate and the delegate of the text fields in the rows. The source tries to take a cell back
 * from the table and counts those it must create, so tests can tell reuse from creation. A row's
 * top on screen is the table's y, plus the content offset, plus the row's y in the container, plus
 * 100. With twenty rows the container is 2000 high against a view of 1000, so in a top-down table
 * offset -1000 shows the first rows and 0 the last.
 */
#include <gtest/gtest.h>

#include <set>

#include "UiFixture.h"
#include "scene/NineSliceSprite.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

using kite::Size;
using kite::TableView;
using kite::TableViewCell;
using kite::Vec2;

namespace {

// Rows of 100 named after their titles; new cells only when none can be
// reused. Rows may carry a text field, as the app's title rows do.
class Rows : public kite::TableViewDataSource,
             public kite::TableViewDelegate,
             public kite::TextFieldDelegate {
public:
    std::size_t cellCount(TableView*) override { return titles.size(); }
    Size cellSize(TableView*, std::size_t) override { return {1440, 100}; }
    // A cell taken back from the table still has its former row's name and field text, so both are
    // written for new and reused cells alike. The table itself positions the cell.
    TableViewCell* cellAt(TableView* table, std::size_t index) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->setContentSize({1440, 100});
            ++created;
            if (withFields) {
                auto* field = kite::TextField::create({450, 90}, kite::NineSliceSprite::create());
                field->setTag(2);
                field->setPosition(Vec2(720, 50));
                field->setDelegate(this);
                cell->addChild(field);
            }
        }
        cell->setName(titles[index]);
        if (auto* field = dynamic_cast<kite::TextField*>(cell->getChildByTag(2)))
            field->setText(titles[index]);
        return cell;
    }
    void onCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIndex()); }
    void onEditingEnded(kite::TextField* field) override
    {
        // The field sits directly on its cell, so its parent is the row. The index must still be
        // the edited row's at this moment; a cell already handed to another row would put the text
        // into the wrong title.
        auto* row = static_cast<TableViewCell*>(field->getParent());
        ended.push_back(row->getIndex());
        titles[static_cast<std::size_t>(row->getIndex())] = field->getText();
    }

    static std::vector<std::string> numbered(int n)
    {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back("row " + std::to_string(i));
        return out;
    }

    std::vector<std::string> titles = numbered(20);
    bool withFields = false;
    int created = 0;
    std::vector<std::ptrdiff_t> touched, ended;
};

// A 1440 x 1000 table (ten rows show) with its lower-left corner at (48, 500).
const Vec2 tableOrigin(48, 500);

class TableViewTest : public uitest::UiTest {
public:
    TableView* makeTable(TableView::FillOrder order = TableView::FillOrder::TopDown)
    {
        TableView* table = TableView::create(&rows, {1440, 1000});
        table->setDirection(kite::ScrollView::Direction::Vertical);
        table->setTableDelegate(&rows);
        table->setFillOrder(order);
        table->setPosition(tableOrigin);
        scene()->addChild(table);
        return table;
    }

    // A set leaves out the order in which the table keeps its cells, so tests compare only which
    // rows are built.
    static std::set<std::ptrdiff_t> builtRows(TableView* table)
    {
        std::set<std::ptrdiff_t> out;
        for (TableViewCell* cell : table->getBuiltCells()) out.insert(cell->getIndex());
        return out;
    }
    // Both ends are included: range(0, 9) is ten rows.
    static std::set<std::ptrdiff_t> range(std::ptrdiff_t from, std::ptrdiff_t to)
    {
        std::set<std::ptrdiff_t> out;
        for (std::ptrdiff_t i = from; i <= to; ++i) out.insert(i);
        return out;
    }
    // Where a row's top edge is on screen.
    static float screenTop(TableViewCell* cell) { return cell->convertToWorldSpace(Vec2(0, 100)).y; }

    Rows rows;
};

TEST_F(TableViewTest, RowsFillTopDown)
{
    struct Case {
        const char* name;
        TableView::FillOrder order;
        int count;
        std::size_t row;
        float containerY, screenTop;
    };
    // In a top-down table of n rows, row i lies at (n - 1 - i) * 100 in the container: row 1 of 20
    // at 1800. The offset at rest is 1000 - 2000, so its top is at 500 - 1000 + 1800 + 100 = 1400.
    // Five rows rest at offset +500, which puts row 0 at 500 + 500 + 400 + 100 = 1500.
    const std::vector<Case> cases = {
        {"first row at the top", TableView::FillOrder::TopDown, 20, 0, 1900, 1500},
        {"second row below it", TableView::FillOrder::TopDown, 20, 1, 1800, 1400},
        {"few rows stay at the top", TableView::FillOrder::TopDown, 5, 0, 400, 1500},
        {"last of few rows", TableView::FillOrder::TopDown, 5, 4, 0, 1100},
        {"bottom-up: first row at the bottom", TableView::FillOrder::BottomUp, 20, 0, 0, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.titles = Rows::numbered(c.count);
        TableView* table = makeTable(c.order);
        EXPECT_EQ(table->getContainerSize(), Size(1440, 100.0f * c.count));
        TableViewCell* cell = table->cellAtIndex(c.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getName(), rows.titles[c.row]);
        EXPECT_EQ(cell->getPosition(), Vec2(0, c.containerY));
        EXPECT_EQ(screenTop(cell), c.screenTop);
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, FewRowsRestAtTheTop)
{
    rows.titles = Rows::numbered(5);
    TableView* table = makeTable();
    table->setTouchEnabled(true);
    // The offset is 1000 - 5 * 100 = 500. Equal minimum and maximum leave no room to scroll, so a
    // pull has one place to return to.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 500));
    EXPECT_EQ(table->minContainerOffset(), Vec2(0, 500));
    EXPECT_EQ(table->maxContainerOffset(), Vec2(0, 500));
    // A pull springs back to the top, not to the bottom of the view.
    harness.drag(Vec2(768, 1000), Vec2(768, 1300));
    harness.advance(1);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 500));
}

TEST_F(TableViewTest, OnlyRowsInViewAreBuiltAndLeavingRowsAreReused)
{
    TableView* table = makeTable();
    EXPECT_EQ(builtRows(table), range(0, 9));
    EXPECT_EQ(rows.created, 10);
    EXPECT_EQ(table->cellAtIndex(10), nullptr);
    TableViewCell* firstCell = table->cellAtIndex(0);

    // Half a row down: row 0 is partly out, row 10 partly in; one more cell.
    table->setContentOffset(Vec2(0, -1000 + 50));
    // Offset -950 shows container heights 950 to 1950: row 0 (1900 to 2000) and row 10 (900 to
    // 1000) are each half in view.
    EXPECT_EQ(builtRows(table), range(0, 10));
    EXPECT_EQ(rows.created, 11);

    // A whole row down: row 0 leaves and its cell comes back as row 11.
    table->setContentOffset(Vec2(0, -1000 + 150));
    // Now 850 to 1850 is in view, which row 0 misses and row 11 (800 to 900) enters. The names
    // count from 1, so index 11 is called "row 12".
    EXPECT_EQ(builtRows(table), range(1, 11));
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(11), firstCell);
    EXPECT_EQ(firstCell->getName(), "row 12");
    EXPECT_EQ(firstCell->getPosition(), Vec2(0, 2000 - 1200));

    // To the end and back: no new cells are made.
    table->setContentOffset(Vec2(0, 0));
    // Row 9 only touches the upper edge at 1000 and is not built.
    EXPECT_EQ(builtRows(table), range(10, 19));
    table->setContentOffset(Vec2(0, -1000));
    EXPECT_EQ(builtRows(table), range(0, 9));
    EXPECT_EQ(rows.created, 11);
    EXPECT_EQ(table->cellAtIndex(0)->getName(), "row 1");
}

TEST_F(TableViewTest, AnimatedOffsetBuildsTheRowsItReaches)
{
    TableView* table = makeTable();
    table->setContentOffset(Vec2(0, 0), true);
    harness.advance(kite::ScrollView::AnimationSeconds);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(builtRows(table), range(10, 19));
}

TEST_F(TableViewTest, ReloadRebuildsFromTheDataSourceAndKeepsTheTopRow)
{
    TableView* table = makeTable();
    table->setContentOffset(Vec2(0, -1000 + 300));  // row 3 (index 3) at the top
    rows.titles[4] = "changed";
    rows.titles.push_back("row 21");
    // The new row makes the container 2100 high and lifts row 3 from 1600 to 1700. To leave it at
    // the top the offset has to go from -700 to -800: 500 - 800 + 1700 + 100 = 1500.
    table->reloadData();
    EXPECT_EQ(table->cellAtIndex(4)->getName(), "changed");
    EXPECT_EQ(builtRows(table), range(3, 12));
    EXPECT_EQ(screenTop(table->cellAtIndex(3)), 1500);
    EXPECT_EQ(rows.created, 10);  // rebuilt from reused cells
}

TEST_F(TableViewTest, TapOnARowReachesTheDelegateOnlyWithOwnTouchHandling)
{
    TableView* table = makeTable();
    harness.tap(Vec2(768, 1450));  // row 0
    EXPECT_EQ(rows.touched, std::vector<std::ptrdiff_t>{0});
    harness.tap(Vec2(768, 1150));  // row 3
    EXPECT_EQ(rows.touched, (std::vector<std::ptrdiff_t>{0, 3}));

    table->setTouchEnabled(false);
    harness.tap(Vec2(768, 1450));
    harness.drag(Vec2(768, 1000), Vec2(768, 1300));
    EXPECT_EQ(rows.touched, (std::vector<std::ptrdiff_t>{0, 3}));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -1000));
}

TEST_F(TableViewTest, EditedRowThatLeavesTheViewKeepsItsEdit)
{
    rows.withFields = true;
    TableView* table = makeTable();
    table->setTouchEnabled(false);
    auto* field = static_cast<kite::TextField*>(table->cellAtIndex(0)->getChildByTag(2));
    harness.tap(worldCentre(field));
    ASSERT_TRUE(field->isEditing());
    harness.type(" edited");
    table->setContentOffset(Vec2(0, 0));  // row 0 goes out of view
    // onEditingEnded reads the index from the cell, so a 0 here shows that editing ended before
    // the cell was given another row.
    EXPECT_EQ(rows.ended, std::vector<std::ptrdiff_t>{0});
    EXPECT_EQ(rows.titles[0], "row 1 edited");
    EXPECT_EQ(kite::TextField::getFocused(), nullptr);
    table->setContentOffset(Vec2(0, -1000));
    // The field is looked up afresh, as row 0 may now be in another cell than before.
    auto* again = static_cast<kite::TextField*>(table->cellAtIndex(0)->getChildByTag(2));
    EXPECT_EQ(again->getText(), "row 1 edited");
}

}  // namespace
