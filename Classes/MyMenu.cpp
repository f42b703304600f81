#include "MyMenu.h"

#include <cstdio>
#include <new>

#include "audio/AudioEngine.h"
#include "core/Log.h"
#include "core/RefPtr.h"
#include "scene/Camera.h"
#include "ui/MenuItem.h"

int MyMenu::click_count = 0;

MyMenu* MyMenu::create()
{
    return createWithArray({});
}

MyMenu* MyMenu::create(kite::MenuItem* item)
{
    return createWithArray({item});
}

MyMenu* MyMenu::create(std::initializer_list<kite::MenuItem*> items)
{
    std::vector<kite::MenuItem*> list;
    // A null entry ends the list, as with a variadic list of items.
    for (kite::MenuItem* item : items) {
        if (!item) break;
        list.push_back(item);
    }
    return createWithArray(list);
}

MyMenu* MyMenu::createWithArray(const std::vector<kite::MenuItem*>& items)
{
    return kite::createWith(new (std::nothrow) MyMenu(),
                            [&](MyMenu& menu) { return menu.initWithItems(items); });
}

MyMenu::~MyMenu() = default;

bool MyMenu::init()
{
    return initWithItems({});
}

bool MyMenu::onTouchBegan(kite::Touch* touch, kite::Event*)
{
    const kite::Camera* camera = kite::Camera::getActive();
    if (state != State::Waiting || !isVisible() || !enabled || !camera) {
        return false;
    }
    if (isHiddenByAncestor()) {
        return false;
    }

    kite::MenuItem* item = getItemForTouch(touch, camera);
    if (!item) {
        return false;
    }

    state = State::TrackingTouch;
    selectedWithCamera = camera;
    selectedItem = item;
    selectedItem->selected();

    // The click plays whatever the sound setting says: a switched-off
    // setting has already turned the effect volume down.
    kite::AudioEngine::getInstance()->playEffect("sounds/button_click.mp3", false, 1.0f, 0.0f, 1.0f);
    return true;
}

void MyMenu::onTouchEnded(kite::Touch*, kite::Event*)
{
    if (state != State::TrackingTouch) {
        kite::log("Assert failed: %s", "[Menu ccTouchEnded] -- invalid state");
        std::fprintf(stderr, "%s:%s:%d: menu touch ended while not tracking a touch\n", __FILE__, __func__,
                     __LINE__);
    }

    // The action may remove this menu from the display tree (every view
    // switch does); the menu must live until this handler returns.
    kite::RefPtr<MyMenu> keepAlive(this);

    if (selectedItem) {
        kite::RefPtr<kite::MenuItem> item(selectedItem);
        item->unselected();
        item->activate();
        ++click_count;
        kite::log("click_count:%d", click_count);
    }
    selectedItem = nullptr;
    state = State::Waiting;
    selectedWithCamera = nullptr;
}
