#pragma once
#include <initializer_list>
#include <vector>

#include "ui/Menu.h"

namespace kite {
class Layer;
class MenuItem;
}  // namespace kite

// The click menu behind every image button: pressing an item plays the click
// sound, and every activated item is counted.
class MyMenu : public kite::Menu {
public:
    [[nodiscard]] static MyMenu* create();
    [[nodiscard]] static MyMenu* create(kite::MenuItem* item);
    [[nodiscard]] static MyMenu* create(std::initializer_list<kite::MenuItem*> items);
    [[nodiscard]] static MyMenu* createWithArray(const std::vector<kite::MenuItem*>& items);
    ~MyMenu() override;
    bool init() override;

    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;

    void setGameScene(kite::Layer* scene) { gameScene = scene; }
    kite::Layer* getGameScene() const { return gameScene; }

    static int click_count;

private:
    kite::Layer* gameScene = nullptr;  // not owned
};
