#pragma once
#include <string>

#include "core/Color.h"
#include "core/Geometry.h"
#include "scene/Layer.h"
#include "ui/FocusRing.h"

namespace kite {
class ColorLayer;
class Label;
}  // namespace kite

class HomeScene;

// One tile of the theme preview strip: the theme's picture with a caption
// bar in its colour. A tap selects it (the popup previews its picture and
// music); the apply button confirms it. Touches are shared with the strip's
// scroll view, so a horizontal drag scrolls instead of selecting. The
// keyboard's focus ring reaches it too.
class ThemeCell : public kite::Layer, public kite::Focusable {
public:
    // The scene, popup layer and footer are the cell's ancestors and outlive
    // it; the cell only refers to them. Made with new; the caller
    // autoreleases it.
    ThemeCell(std::string key, std::string title, kite::Color3B bgColor, HomeScene* scene,
              kite::Layer* parentLayer, kite::Layer* parentFooter);

    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;
    void onTouchCancelled(kite::Touch* touch, kite::Event* event) override;

    // Shows the cell as selected (and previews its theme) or not selected.
    void select(bool selected);
    // Makes the cell's theme the current one and rebuilds the scene in it.
    void confirmSelect();

    std::string getKey() { return key; }
    void setKey(std::string value) { key = std::move(value); }
    std::string getTitle() { return title; }
    void setTitle(std::string value) { title = std::move(value); }
    kite::Color3B getBgColor() { return bgColor; }
    void setBgColor(kite::Color3B value) { bgColor = value; }
    kite::Layer* getParentLayer() { return parentLayer; }
    kite::Layer* getParentFooter() { return parentFooter; }

protected:
    ~ThemeCell() override;

private:
    std::string key;
    std::string title;
    kite::Color3B bgColor;
    kite::Layer* parentLayer;                // not owned
    kite::Layer* parentFooter;               // not owned
    kite::ColorLayer* captionBar = nullptr;  // child
    kite::Label* titleLabel = nullptr;       // child of captionBar
    HomeScene* scene;                        // not owned
    float cellWidth = 566;
    float cellHeight = 300;
    float captionHeight = 80;
    kite::Vec2 touchStart;
};
