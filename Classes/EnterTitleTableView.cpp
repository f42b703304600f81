#include "EnterTitleTableView.h"

#include <algorithm>

#include "Config.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "scene/Label.h"
#include "scene/NineSliceSprite.h"
#include "scene/Sprite.h"
#include "system/Director.h"

namespace {

constexpr int numberTag = 1;
constexpr int fieldTag = 2;
constexpr float rowWidth = 1440;
constexpr float viewHeight = 1000;
// A vertical movement from the touch's start of this much is a drag.
constexpr float dragDistance = 50;

kite::EventDispatcher* dispatcher()
{
    return kite::Director::getInstance()->getEventDispatcher();
}

}  // namespace

EnterTitleTableView::EnterTitleTableView(kite::RefVector<kite::RefString>* titles)
{
    Layer::init();

    // 1. Everything the rows are built from is set before the table view
    // exists: it asks for the rows in view while it is being made.
    titleList = titles;
    cellHeight = 100;
    editEnabled = true;

    // 2. The table view, with its own touch handling off.
    tableView = kite::TableView::create(this, kite::Size(rowWidth, viewHeight));
    tableView->setDirection(kite::ScrollView::Direction::Vertical);
    tableView->setTableDelegate(this);
    tableView->setFillOrder(kite::TableView::FillOrder::TopDown);
    tableView->setPosition(0, 0);
    tableView->setAnchorPoint(kite::Vec2(0, 0));
    tableView->setTouchEnabled(false);
    addChild(tableView);

    // Switching the table view's touch handling off took its mouse wheel
    // with it; on a desktop the wheel is how a list is scrolled.
    wheelListener = kite::MouseScrollListener::create();
    wheelListener->onScroll = [this](const kite::Vec2& location, float, float dy) {
        return scrollByWheel(location, dy);
    };
    dispatcher()->addListenerWithSceneGraphPriority(wheelListener, tableView);
}

EnterTitleTableView::~EnterTitleTableView()
{
    if (wheelListener) dispatcher()->removeListener(wheelListener);
}

// --- touches ---------------------------------------------------------------
// These handlers run once for every row built at the time of a touch (each
// row's field forwards it), so each computes from what the touch's start
// recorded and gives the same result however often it runs.

bool EnterTitleTableView::onTouchBegan(kite::Touch* touch, kite::Event*)
{
    touchStart = touch->getLocation();
    offsetAtTouchStart = tableView->getContentOffset();
    snapPending = true;
    return true;
}

void EnterTitleTableView::onTouchMoved(kite::Touch* touch, kite::Event*)
{
    const float d = touchStart.y - touch->getLocation().y;
    if (d >= dragDistance || d <= -dragDistance) {
        enableEditbox(false);
    }
    // The rows follow the finger, also past either end.
    tableView->setContentOffset(kite::Vec2(offsetAtTouchStart.x, offsetAtTouchStart.y - d), false);
}

void EnterTitleTableView::onTouchEnded(kite::Touch*, kite::Event*)
{
    // Snap once per touch. The touch's start alone cannot tell touches
    // apart: a mouse pressed twice at the same pixel starts both at the same
    // point, and the second drag would leave the rows pulled past an end.
    if (snapPending) {
        snapPending = false;
        lastSnapStart = touchStart;
        const kite::Vec2 o = tableView->getContentOffset();
        const float v = tableView->getViewSize().height;
        const float c = static_cast<float>(titleList ? titleList->size() : 0) * cellHeight;
        if (o.y < v - c) {
            tableView->setContentOffset(kite::Vec2(o.x, v - c), true);
        } else if (o.y > 0) {
            tableView->setContentOffset(c < v ? kite::Vec2(o.x, v - c) : kite::Vec2(o.x, 0), true);
        }
    }
    enableEditbox(true);
}

void EnterTitleTableView::onTouchCancelled(kite::Touch*, kite::Event*)
{
    enableEditbox(true);
}

// --- table view ------------------------------------------------------------

void EnterTitleTableView::onScrolled(kite::ScrollView*) {}

void EnterTitleTableView::onZoomed(kite::ScrollView*) {}

void EnterTitleTableView::onCellTouched(kite::TableView*, kite::TableViewCell* cell)
{
    kite::log("cell touched at index: %ld", static_cast<long>(cell->getIndex()));
}

kite::Size EnterTitleTableView::cellSize(kite::TableView*, std::size_t)
{
    return kite::Size(rowWidth, cellHeight);
}

kite::TableViewCell* EnterTitleTableView::cellAt(kite::TableView* table, std::size_t idx)
{
    const std::string number = kite::format("%ld", static_cast<long>(idx + 1));
    kite::TextField* field = nullptr;

    // 1. A recycled row gets its new number; otherwise a new row is built.
    kite::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        static_cast<kite::Label*>(cell->getChildByTag(numberTag))->setString(number);
        field = static_cast<kite::TextField*>(cell->getChildByTag(fieldTag));
    } else {
        cell = kite::TableViewCell::create();
        cell->setContentSize(kite::Size(rowWidth, cellHeight));
        const float centerX = Config::centerPoint().x;

        kite::Label* numberLabel = kite::Label::createWithSystemFont(number, "Arial-ItalicMT", 75);
        numberLabel->setColor(Config::color2());
        numberLabel->setAnchorPoint(kite::Vec2(0.5f, 0));
        numberLabel->setPosition(centerX - 350, 0);
        cell->addChild(numberLabel, 0, numberTag);

        kite::Sprite* fieldImage = kite::Sprite::create(Config::themePath("field-enter-title.png"));
        fieldImage->setAnchorPoint(kite::Vec2(0.5f, 0));
        fieldImage->setPosition(centerX, 0);
        cell->addChild(fieldImage);

        // The field image is the field's look; its own background is empty.
        field = kite::TextField::create(kite::Size(450, 90), kite::NineSliceSprite::create());
        field->setAnchorPoint(kite::Vec2(0.5f, 0));
        field->setPosition(fieldImage->getPosition());
        field->setReturnType(kite::ReturnKeyType::Done);
        field->setInputMode(kite::InputMode::SingleLine);
        field->setDelegate(this);
        field->setFontColor(Config::color1());
        // Tab goes on to the next row (Shift+Tab back), as a desktop user
        // typing a list expects; past either end it goes on to the buttons.
        field->onTab = [this](kite::TextField* focused, bool backward) {
            return focusNextRow(focused, backward);
        };
        cell->addChild(field, 0, fieldTag);
        setSwallowTouches(field, false);
    }

    // 2. The row shows the title as it is now.
    field->setText(titleList->at(idx)->getString());
    field->setTouchEnabled(editEnabled);

    // 3. Rows are placed by their lower-left corner, as the table lays them out.
    cell->setAnchorPoint(kite::Vec2(0, 0));
    return cell;
}

std::size_t EnterTitleTableView::cellCount(kite::TableView*)
{
    return titleList ? titleList->size() : 0;
}

// --- text fields -----------------------------------------------------------

void EnterTitleTableView::onEditingBegan(kite::TextField*) {}

void EnterTitleTableView::onEditingEnded(kite::TextField* field)
{
    // The field's row tells which title it edits; the string is rewritten in
    // place, so every holder of the vector sees the new title.
    auto* cell = dynamic_cast<kite::TableViewCell*>(field->getParent());
    if (!cell || !titleList || cell->getIndex() < 0 ||
        static_cast<std::size_t>(cell->getIndex()) >= titleList->size()) {
        return;
    }
    titleList->at(static_cast<std::size_t>(cell->getIndex()))->initWithFormat("%s", field->getText().c_str());
}

void EnterTitleTableView::onTextChanged(kite::TextField*, const std::string&) {}

void EnterTitleTableView::onReturn(kite::TextField*) {}

bool EnterTitleTableView::onPasteLines(kite::TextField* field, const std::string& text)
{
    auto* cell = dynamic_cast<kite::TableViewCell*>(field->getParent());
    if (!pasteHandler || !cell || cell->getIndex() < 0) return false;
    pasteHandler(static_cast<std::size_t>(cell->getIndex()), text);
    return true;
}

// --- operations ------------------------------------------------------------

void EnterTitleTableView::setTitleList(kite::RefVector<kite::RefString>* list)
{
    // An edit in progress belongs to the rows as they are: it is written
    // back before they are rebuilt from the new vector.
    endEditingInTable();
    titleList = list;
    tableView->reloadData();
}

void EnterTitleTableView::enableEditbox(bool enable)
{
    editEnabled = enable;
    if (!tableView || !titleList) return;
    for (std::size_t i = 0; i < titleList->size(); ++i) {
        if (kite::TableViewCell* cell = tableView->cellAtIndex(i)) {
            static_cast<kite::TextField*>(cell->getChildByTag(fieldTag))->setTouchEnabled(enable);
        }
    }
}

void EnterTitleTableView::setSwallowTouches(kite::Node* node, bool swallow)
{
    if (!KITE_CHECK(node, "pass the node whose touches the table should see")) return;
    kite::TouchListener* listener = kite::TouchListener::create();
    listener->setSwallowTouches(swallow);
    // A drag scrolls the rows wherever on the screen it starts.
    listener->setFollowsWholeGesture(true);
    listener->onTouchBegan = [this](kite::Touch* touch, kite::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](kite::Touch* touch, kite::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](kite::Touch* touch, kite::Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](kite::Touch* touch, kite::Event* event) {
        onTouchCancelled(touch, event);
    };
    dispatcher()->addListenerWithSceneGraphPriority(listener, node);
}

// --- desktop ---------------------------------------------------------------

bool EnterTitleTableView::scrollByWheel(const kite::Vec2& location, float dy)
{
    const kite::Vec2 p = tableView->convertToNodeSpace(location);
    const kite::Size& view = tableView->getViewSize();
    if (p.x < 0 || p.y < 0 || p.x >= view.width || p.y >= view.height) return false;
    // The row being edited may scroll away and be reused for another
    // title: its edit is written back first.
    endEditingInTable();
    const float c = static_cast<float>(titleList ? titleList->size() : 0) * cellHeight;
    const float lowest = view.height - c;
    const float highest = c < view.height ? lowest : 0;
    const kite::Vec2 o = tableView->getContentOffset();
    // As far per notch as any scroll view goes; never past an end.
    const float y = std::clamp(o.y + dy * kite::ScrollView::WheelStep, lowest, highest);
    tableView->setContentOffset(kite::Vec2(o.x, y), false);
    return true;
}

void EnterTitleTableView::scrollRowIntoView(std::size_t idx)
{
    const float c = static_cast<float>(titleList->size()) * cellHeight;
    const float v = tableView->getViewSize().height;
    // Row idx, counted from the top, in the rows' container.
    const float rowY = c - static_cast<float>(idx + 1) * cellHeight;
    kite::Vec2 o = tableView->getContentOffset();
    if (o.y + rowY < 0) {
        o.y = -rowY;
    } else if (o.y + rowY + cellHeight > v) {
        o.y = v - cellHeight - rowY;
    } else {
        return;
    }
    tableView->setContentOffset(o, false);
}

bool EnterTitleTableView::focusNextRow(kite::TextField* field, bool backward)
{
    auto* cell = dynamic_cast<kite::TableViewCell*>(field->getParent());
    if (!cell || !titleList || cell->getIndex() < 0) return false;
    const auto index = static_cast<std::size_t>(cell->getIndex());
    if (backward ? index == 0 : index + 1 >= titleList->size()) return false;
    const std::size_t next = backward ? index - 1 : index + 1;
    // Ending the edit writes the title back before its row can move.
    field->closeKeyboard();
    scrollRowIntoView(next);
    if (kite::TableViewCell* nextCell = tableView->cellAtIndex(next)) {
        auto* nextField = static_cast<kite::TextField*>(nextCell->getChildByTag(fieldTag));
        nextField->openKeyboard();
        // Typing replaces the title, as in any form reached by Tab.
        nextField->selectAll();
    }
    return true;
}

void EnterTitleTableView::endEditingInTable()
{
    kite::TextField* focused = kite::TextField::getFocused();
    if (!focused || focused->getDelegate() != this) return;
    focused->closeKeyboard();
}
