#pragma once
#include <initializer_list>
#include <vector>

#include "scene/Layer.h"

namespace kite {

class Camera;
class MenuItem;

// A full-window layer of tappable items. One touch at a time: began selects
// the item under the finger, moving onto another item (or off all items)
// moves the selection, ending activates the selected item, cancelling
// unselects. The item under the mouse pointer shows hovered and the pointer
// a hand. Colour and opacity set on a menu pass to its items; the keyboard
// reaches the items through the FocusRing.
//
// The menu is window-sized with its anchor at the centre but is positioned by
// its lower-left corner, so an item at (0, 0) sits on the menu's position.
class Menu : public Layer {
public:
    enum class State { Waiting, TrackingTouch };

    [[nodiscard]] static Menu* create();
    [[nodiscard]] static Menu* create(std::initializer_list<MenuItem*> items);
    [[nodiscard]] static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void setEnabled(bool value) { enabled = value; }
    [[nodiscard]] bool isEnabled() const { return enabled; }
    [[nodiscard]] State getState() const { return state; }
    [[nodiscard]] MenuItem* getSelectedItem() const { return selectedItem; }
    [[nodiscard]] MenuItem* getHoveredItem() const { return hoveredItem; }

    // A removed item is forgotten if it was the selected one.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    // Leaving the stage mid-touch drops the touch (the item shows unselected).
    void onExit() override;

protected:
    Menu() = default;
    // The enabled, visible item under the touch, tested with the camera.
    MenuItem* getItemForTouch(Touch* touch, const Camera* camera);
    // The enabled, visible item at a world point.
    MenuItem* getItemAt(const Vec2& world);
    void hoverItem(MenuItem* item);
    // True when the menu or any ancestor is invisible.
    bool isHiddenByAncestor() const;

    State state = State::Waiting;
    MenuItem* selectedItem = nullptr;  // a child; cleared when removed
    MenuItem* hoveredItem = nullptr;   // a child; cleared when removed
    const Camera* selectedWithCamera = nullptr;
    bool enabled = true;
};

}  // namespace kite
