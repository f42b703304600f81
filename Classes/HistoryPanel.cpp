/*
 * Builds the history popup's panel and feeds its table. initWithRows stores the rows, lays out the
 * heading, the optional Clear button and the table, then reloads the table, which asks back
 * through cellCount, cellSize and cellAt. Those three read the same row vector and are given an
 * index into it, so the rows must be in place before the table loads and are not changed
 * afterwards.
 */
#include "HistoryPanel.h"

#include <new>
#include <utility>

#include "Config.h"
#include "scene/Label.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

constexpr float headingRowHeight = 90;
constexpr float lineRowHeight = 100;
constexpr float noteRowHeight = 130;
constexpr float margin = 60;

// A maxWidth above 0 also limits the label to one line; 0 leaves it unbounded, as the heading and
// Clear use it.
kite::Label* makeLabel(const std::string& text, float size, kite::Color3B color, float maxWidth)
{
    kite::Label* label = kite::Label::createWithSystemFont(text, "Arial", size);
    label->setColor(color);
    if (maxWidth > 0) {
        label->setMaxLineWidth(maxWidth);
        label->setMaxLines(1);
    }
    return label;
}

}  // namespace

HistoryPanel* HistoryPanel::create(std::vector<Row> rows, std::function<void()> onClear)
{
    return kite::createWith(new (std::nothrow) HistoryPanel(), [&](HistoryPanel& panel) {
        return panel.initWithRows(std::move(rows), std::move(onClear));
    });
}

bool HistoryPanel::initWithRows(std::vector<Row> allRows, std::function<void()> onClear)
{
    if (!initWithColor(kite::Color4B(Config::bgColor(), 255), width, height)) return false;
    rows = std::move(allRows);

    kite::Label* heading = makeLabel("History", 65, Config::color2(), 0);
    heading->setPosition(width / 2, 1470);
    addChild(heading);

    // Without a handler clearButton stays null, and so does what getClearButton returns.
    if (onClear) {
        kite::Label* text = makeLabel("Clear", 50, Config::color1(), 0);
        auto* item = kite::LabelMenuItem::create(text, [onClear](kite::Ref*) { onClear(); });
        kite::Menu* menu = kite::Menu::create({item});
        menu->setPosition(margin + item->getContentSize().width / 2, 1470);
        addChild(menu, 1);
        clearButton = menu;
    }

    // The heading's centre is at 1470, less 90 below it and 50 at the panel's foot: the table is
    // 1330 high and spans y 50 to 1380.
    const float viewHeight = 1470 - 90 - 50;
    table = kite::TableView::create(this, kite::Size(width, viewHeight));
    table->setDirection(kite::ScrollView::Direction::Vertical);
    table->setFillOrder(kite::TableView::FillOrder::TopDown);
    table->setPosition(0, 50);
    addChild(table);
    table->reloadData();
    return true;
}

std::size_t HistoryPanel::cellCount(kite::TableView*)
{
    return rows.size();
}

kite::Size HistoryPanel::cellSize(kite::TableView*, std::size_t index)
{
    const Row& row = rows[index];
    if (row.kind == Row::Kind::Heading) return {width, headingRowHeight};
    return {width, row.note.empty() ? lineRowHeight : noteRowHeight};
}

kite::TableViewCell* HistoryPanel::cellAt(kite::TableView* tableView, std::size_t index)
{
    // A reused cell still carries the labels and height of another row, so both are replaced
    // below.
    kite::TableViewCell* cell = tableView->dequeueCell();
    if (!cell) cell = kite::TableViewCell::create();
    cell->removeAllChildren();
    const Row& row = rows[index];
    const kite::Size size = cellSize(tableView, index);
    cell->setContentSize(size);

    if (row.kind == Row::Kind::Heading) {
        kite::Label* label = makeLabel(row.left, 48, Config::color2(), width - 2 * margin);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(margin, size.height / 2);
        cell->addChild(label);
        return cell;
    }

    // Room for the figures is taken from the title and the note: with figures they get 950 - 120 -
    // 300 - 20 = 510, without them 810.
    const float rightWidth = row.right.empty() ? 0 : 300;
    kite::Label* title = makeLabel(row.left, 46, Config::color3(), width - 2 * margin - rightWidth - 20);
    title->setAnchorPoint({0, 0.5f});
    // In a row with a note (130 high) the title sits at 85 and the note at 35; otherwise the title
    // is centred.
    title->setPosition(margin, row.note.empty() ? size.height / 2 : size.height - 45);
    cell->addChild(title);
    if (!row.note.empty()) {
        kite::Label* note = makeLabel(row.note, 34, Config::color2(), width - 2 * margin - rightWidth - 20);
        note->setAnchorPoint({0, 0.5f});
        note->setPosition(margin, 35);
        cell->addChild(note);
    }
    if (!row.right.empty()) {
        kite::Label* figures = makeLabel(row.right, 40, Config::color2(), rightWidth);
        figures->setAnchorPoint({1, 0.5f});
        figures->setPosition(width - margin, size.height / 2);
        cell->addChild(figures);
    }
    return cell;
}
