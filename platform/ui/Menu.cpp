/*
 * Turns touches and pointer movement into selecting, highlighting and activating menu items. A
 * touch that begins on an item moves the menu from Waiting to TrackingTouch; moves shift the
 * selection, and the end activates what is selected. Ending, cancelling and leaving the stage must
 * each return to Waiting, because onTouchBegan refuses a touch in any other state. Hovering is
 * tracked apart from this, with the same hit test. The item pointers own nothing, so the removal
 * methods clear them before the children go.
 */
#include "ui/Menu.h"

#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "scene/Camera.h"
#include "system/Director.h"
#include "ui/FocusRing.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"

namespace kite {

Menu* Menu::create()
{
    return createWithItems({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items)
{
    return createWithItems(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items)
{
    return createWith(new (std::nothrow) Menu(), [&](Menu& menu) { return menu.initWithItems(items); });
}

bool Menu::init()
{
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items)
{
    if (!Layer::init()) return false;
    enabled = true;

    // Window-sized, anchored at its centre but placed by its lower-left
    // corner at the window's centre: items given at (0, 0) land in the middle
    // of the window, and a menu moved to p puts such an item's centre on p.
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPositionByAnchor(false);
    setPosition(Vec2(win.width / 2, win.height / 2));

    // Later items get a higher order, so where two overlap the later one is hit first.
    int order = 0;
    for (MenuItem* item : items) {
        if (!KITE_CHECK(item != nullptr, "pass only non-null items to Menu::createWithItems")) continue;
        addChild(item, order++);
    }

    selectedItem = nullptr;
    selectedWithCamera = nullptr;
    state = State::Waiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // One touch at a time, swallowed, ordered by the menu's place in the tree.
    setSwallowsTouches(true);
    setTouchEnabled(true);

    HoverListener* hover = HoverListener::create();
    hover->onHover = [this](const Vec2& location) {
        const Camera* camera = Camera::getActive();
        MenuItem* item = nullptr;
        // A disabled or hidden menu counts as nothing under the pointer, which also takes the
        // highlight off an item hovered before.
        if (enabled && camera && !isHiddenByAncestor()) item = getItemAt(camera->toWorld(location));
        hoverItem(item);
        return item ? PointerShape::Hand : PointerShape::None;
    };
    hover->onHoverEnded = [this] { hoverItem(nullptr); };
    Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(hover, this);
    // Makes the items reachable by keyboard, and hooks the ring up again if the director has a new
    // dispatcher since the last menu.
    FocusRing::getInstance()->install();
    return true;
}

void Menu::hoverItem(MenuItem* item)
{
    // Pointer moves within one item stop here, so setHovered is called only on a change.
    if (item == hoveredItem) return;
    if (hoveredItem) hoveredItem->setHovered(false);
    hoveredItem = item;
    if (hoveredItem) hoveredItem->setHovered(true);
}

bool Menu::isHiddenByAncestor() const
{
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return true;
    }
    return false;
}

MenuItem* Menu::getItemForTouch(Touch* touch, const Camera* camera)
{
    if (!touch || !camera) return nullptr;
    return getItemAt(camera->toWorld(touch->getLocation()));
}

MenuItem* Menu::getItemAt(const Vec2& world)
{
    // Items scrolled out of an enclosing scroll view are clipped away: a
    // touch there must not press what the user cannot see.
    if (!isInputVisibleAt(world)) return nullptr;
    // Item rectangles are in the menu's space, so the world point is converted once for all of
    // them.
    const Vec2 local = convertToNodeSpace(world);

    // What is drawn on top is asked first.
    std::vector<Node*> items = getSortedChildren();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Skipped items do not block: a point on a disabled item can still hit an enabled one
        // beneath it.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    const Camera* camera = Camera::getActive();
    // A second touch is refused while one is tracked, so selectedItem belongs to a single finger.
    if (state != State::Waiting || !isVisible() || !enabled || !camera) return false;
    if (isHiddenByAncestor()) return false;

    selectedItem = getItemForTouch(touch, camera);
    // A touch beside the items is declined and the state stays Waiting, so the menu does not claim
    // the whole window.
    if (!selectedItem) return false;
    state = State::TrackingTouch;
    // Moves are tested with the camera the touch began with, even if another is active by then.
    selectedWithCamera = camera;
    selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    if (state != State::TrackingTouch) return;
    // Null when the finger is off the items. The touch stays tracked, so sliding back onto an item
    // selects it again, and lifting outside activates nothing.
    MenuItem* current = getItemForTouch(touch, selectedWithCamera);
    if (current == selectedItem) return;
    if (selectedItem) selectedItem->unselected();
    selectedItem = current;
    if (selectedItem) selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*)
{
    if (!KITE_CHECK(state == State::TrackingTouch,
                    "Menu::onTouchEnded came without a tracked touch; only the dispatcher should call it")) {
        return;
    }
    // The item's action may remove this menu (a view switch does): keep it
    // alive until the handler is done.
    RefPtr<Menu> keep(this);
    if (selectedItem) {
        // The action may remove the item from the menu, which also clears selectedItem; this
        // reference keeps the item alive through its own activate.
        RefPtr<MenuItem> item(selectedItem);
        // Before the action, which therefore finds the item already unselected.
        item->unselected();
        item->activate();
    }
    selectedItem = nullptr;
    state = State::Waiting;
    selectedWithCamera = nullptr;
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    RefPtr<Menu> keep(this);
    if (selectedItem) selectedItem->unselected();
    selectedItem = nullptr;
    state = State::Waiting;
    selectedWithCamera = nullptr;
}

// The pointers are cleared before the base class lets the child go, as it may hold the last
// reference. The state is left alone: a tracked touch goes on without a selection and its end does
// nothing unless it moves onto another item.
void Menu::removeChild(Node* child, bool cleanup)
{
    if (child && child == selectedItem) {
        selectedItem->unselected();
        selectedItem = nullptr;
    }
    if (child && child == hoveredItem) hoverItem(nullptr);
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren()
{
    if (selectedItem) selectedItem->unselected();
    selectedItem = nullptr;
    hoverItem(nullptr);
    Layer::removeAllChildren();
}

void Menu::onExit()
{
    hoverItem(nullptr);
    // Without this reset a menu put back on stage would still be in TrackingTouch and refuse new
    // touches.
    if (state == State::TrackingTouch) {
        if (selectedItem) selectedItem->unselected();
        selectedItem = nullptr;
        state = State::Waiting;
        selectedWithCamera = nullptr;
    }
    Layer::onExit();
}

}  // namespace kite
