#pragma once
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/RefPtr.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"

namespace kite {

class DrawNode;
class Node;

// A node the keyboard can reach besides menu items and text fields: a tile
// that a tap selects. The ring presses it with a tap at its centre.
class Focusable {
public:
    virtual ~Focusable() = default;
    virtual bool acceptsFocus() const { return true; }
};

// Use without a mouse. Tab and Shift+Tab move a visible ring over the
// controls on screen in reading order (top to bottom, then left to right):
// the items of enabled menus, text fields that take touches and Focusable
// nodes. While a modal root (an open popup) is on stage only the controls
// inside it take part. Enter or Space presses the control under the ring as
// a tap at its centre would, pressed while the key is down and released with
// it, so a button looks pressed, sounds and acts as when tapped; a text field
// reached by Tab starts editing with its text selected. A touch hides the
// ring, and the next Tab goes on from the field being edited, if any, or
// starts again at the first control.
//
// The ring hooks itself into the director's dispatcher as its key navigator
// (menus and fields call install when they are made).
class FocusRing {
public:
    static FocusRing* getInstance();

    // Becomes the dispatcher's key navigator and hears touches (again after
    // the director was reset).
    void install();

    // Only controls under `root` take part while it is on stage; the most
    // recent root on stage wins.
    void pushModalRoot(Node* root);
    // The ring's colours: a light band between thin dark edges reads on
    // light and dark backgrounds alike.
    void setColors(const Color4F& band, const Color4F& edge);

    // The control under the ring, or null when the ring is hidden.
    Node* getFocused() const;
    // The controls the ring visits, in its order.
    std::vector<Node*> getControls() const;
    // What Tab (backward: Shift+Tab) does; false when there is no control.
    bool move(bool backward);
    // Puts the ring on a control (null hides it). A text field starts editing
    // with its text selected; a control in a scroll view is scrolled into view.
    void focus(Node* control);
    // Presses `control` as a finger at its centre would, until releasePress.
    // Nothing happens while a finger is down.
    void press(Node* control);
    void releasePress();
    bool isPressing() const;

    // The node that draws the ring (on stage while the ring shows), for tests.
    DrawNode* getRingNode() const;

    // The touch id of key presses, so they are told from fingers.
    static constexpr int KeyTouchId = EventDispatcher::KeyboardTouchId;

private:
    FocusRing();
    bool onKey(KeyCode key, bool pressed);
    Node* root() const;
    void dropClosedRoots();
    void showRing();
    void hideRing();
    void updateRing();

    RefPtr<Node> focused;
    std::vector<RefPtr<Node>> modalRoots;
    RefPtr<DrawNode> ring;
    KeyCode pressKey = KeyCode::None;
    Rect drawnRect;
    std::uint8_t drawnOpacity = 0;
    Color4F band{1, 1, 1, 1};
    Color4F edge{0.1f, 0.1f, 0.12f, 0.7f};
    const void* installedOn = nullptr;
    int observer = -1;
};

}  // namespace kite
