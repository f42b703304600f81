#pragma once
#include <functional>
#include <string>

#include "scene/Node.h"

namespace kite {

class Label;
class Sprite;

// A tappable item of a menu. Its action gets the item as sender. Items are
// anchored at their centre; colour and opacity of the item pass to what it
// shows.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    void setCallback(Callback cb) { callback = std::move(cb); }
    // Runs the action (if enabled). The action may remove the item.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    [[nodiscard]] bool isSelected() const { return isItemSelected; }
    // Under the mouse pointer: the item grows a little (lifts), and shrinks
    // back when the pointer leaves.
    virtual void setHovered(bool value);
    [[nodiscard]] bool isHovered() const { return hovered; }
    // How much a hovered item grows.
    static constexpr float HoverScale = 1.06f;
    virtual void setEnabled(bool value) { enabled = value; }
    [[nodiscard]] bool isEnabled() const { return enabled; }
    // The item's area in its parent's (the menu's) coordinates.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;
    bool initWithCallback(Callback cb);
    Callback callback;
    bool isItemSelected = false;
    bool enabled = true;
    bool hovered = false;
    float restScaleX = 1, restScaleY = 1;
};

// Shows the normal image, and the selected image while pressed; without a
// selected image of its own (none, the normal one again, or one that cannot
// be read) the normal image is drawn darker while pressed. The item is as
// large as the normal image.
class ImageMenuItem : public MenuItem {
public:
    [[nodiscard]] static ImageMenuItem* create(const std::string& normalImage,
                                               const std::string& selectedImage, Callback callback);
    bool initWithImages(const std::string& normalImage, const std::string& selectedImage, Callback cb);
    void selected() override;
    void unselected() override;
    [[nodiscard]] Sprite* getNormalImage() const { return normal; }
    [[nodiscard]] Sprite* getSelectedImage() const { return pressed; }
    // The colour the normal image takes while pressed without a selected image.
    static constexpr Color3B PressedTint{170, 170, 170};

private:
    void showPressed(bool value);
    Sprite* normal = nullptr;   // children
    Sprite* pressed = nullptr;  // null when no selected image was given
};

// A label that can be tapped; the item's content size follows the label.
// While pressed the text is drawn darker.
class LabelMenuItem : public MenuItem {
public:
    [[nodiscard]] static LabelMenuItem* create(Label* label, Callback callback);
    bool initWithLabel(Label* label, Callback cb);
    [[nodiscard]] Label* getLabel() const { return label; }
    // Sets the label's text and resizes the item.
    void setString(const std::string& text);
    void selected() override;
    void unselected() override;

private:
    void fitToLabel();
    Label* label = nullptr;  // child
    Color3B colorBeforePress;
};

}  // namespace kite
