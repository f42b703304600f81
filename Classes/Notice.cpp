/*
 * Shows one short message at a time, with an optional action, and takes it away again. show
 * removes the previous notice, builds the new one and records it in the file's shown pointer,
 * which the later callbacks compare with themselves before they act. A timer, an outside touch or
 * a key release ends in dismiss, while the action button and Ctrl+Z go through takeAction. onExit
 * clears the pointer however the notice leaves the stage.
 */
#include "Notice.h"

#include <algorithm>
#include <new>
#include <utility>

#include "Config.h"
#include "action/Action.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "scene/ColorLayer.h"
#include "scene/Label.h"
#include "system/Director.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/TextField.h"

namespace {

Notice* shown = nullptr;  // the notice on stage; it clears this on exit

constexpr float textSize = 46;
constexpr float padding = 36;
constexpr float gap = 50;
constexpr float maxWidth = 1100;

}  // namespace

Notice* Notice::show(kite::Node* parent, const std::string& text, const std::string& actionText,
                     std::function<void()> action, float seconds)
{
    if (!KITE_CHECK(parent != nullptr, "give Notice::show the layer to show it on")) return nullptr;
    // The old notice goes before the new one is built, so it is gone even if building fails.
    dismiss();
    Notice* notice = kite::createWith(new (std::nothrow) Notice(), [&](Notice& n) {
        return n.initWithText(text, actionText, std::move(action), seconds);
    });
    if (!notice) return nullptr;
    parent->addChild(notice, 1000);
    shown = notice;
    return notice;
}

Notice* Notice::current()
{
    return shown;
}

void Notice::dismiss()
{
    if (shown) {
        // The pointer is cleared before the removal, which can run onExit and destroy the notice;
        // nothing here touches the notice afterwards.
        Notice* notice = shown;
        shown = nullptr;
        notice->removeFromParent();
    }
}

bool Notice::initWithText(const std::string& message, const std::string& actionLabel, std::function<void()> then,
                          float seconds)
{
    if (!init()) return false;
    text = message;
    actionText = actionLabel;
    action = std::move(then);

    kite::Label* label = kite::Label::createWithSystemFont(text, "Arial", textSize);
    label->setColor(Config::bgColor());
    // A button needs both a label and a function; with either missing the notice shows the message
    // alone.
    const bool hasAction = !actionText.empty() && action;
    kite::Label* actionLabelNode = nullptr;
    float actionWidth = 0;
    if (hasAction) {
        actionLabelNode = kite::Label::createWithSystemFont(actionText, "Arial-BoldMT", textSize);
        actionLabelNode->setColor(Config::color2());
        actionWidth = actionLabelNode->getContentSize().width + gap;
    }
    // The message wraps in what the action leaves free: an action label 150 wide takes 200 with
    // its gap, so the text gets 1100 - 200 - 72 = 828. The size is read after both limits are set,
    // so it counts the wrapped lines.
    label->setMaxLineWidth(maxWidth - actionWidth - 2 * padding);
    label->setMaxLines(2);

    const kite::Size textSizeNow = label->getContentSize();
    const float width = textSizeNow.width + actionWidth + 2 * padding;
    const float height = std::max(textSizeNow.height, textSize * 1.2f) + 2 * padding;
    setContentSize({width, height});
    // Anchored at the middle of its bottom edge, so a two-line notice grows upwards from the same
    // place.
    setAnchorPoint({0.5f, 0});
    const kite::Vec2 origin = kite::Director::getInstance()->getVisibleOrigin();
    const kite::Size visibleSize = kite::Director::getInstance()->getVisibleSize();
    setPositionByAnchor(true);
    // Between the bottom buttons and what stands above them (the remember
    // label, the wheel), so it covers neither.
    setPosition(origin.x + visibleSize.width / 2, origin.y + 445);

    kite::ColorLayer* back = kite::ColorLayer::create(kite::Color4B(Config::color3(), 235), width, height);
    addChild(back);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(padding, height / 2);
    addChild(label);
    if (hasAction) {
        actionItem = kite::LabelMenuItem::create(actionLabelNode, [this](kite::Ref*) { takeAction(); });
        kite::Menu* menu = kite::Menu::create({actionItem});
        menu->setPosition(width - padding - actionLabelNode->getContentSize().width / 2, height / 2);
        addChild(menu, 1);
    }

    // Any touch outside the action means the user went on: the notice goes
    // (after that touch is handled, so it never takes the touch itself).
    touchObserver = kite::Director::getInstance()->getEventDispatcher()->addTouchBeganObserver(
        [this](const kite::Touch& touch) {
            // The item's box is in its parent's space, so the touch is converted to that space
            // before the test.
            if (actionItem && actionItem->getBoundingBox().containsPoint(
                                  actionItem->getParent()->convertToNodeSpace(touch.getLocation()))) {
                return;
            }
            runAction(kite::CallFunc::create([this] {
                // By the time this runs another notice may have taken over, and that one must
                // stay.
                if (shown == this) dismiss();
            }));
        });

    // A key is the next action too; Ctrl+Z is the keyboard's way to the
    // action (a text field with the focus keeps Ctrl+Z for its own undo).
    kite::KeyListener* keys = kite::KeyListener::create();
    keys->onKeyReleased = [this](kite::KeyCode key, kite::Event*) {
        if (!armed || shown != this) return;
        const kite::KeyModifiers held = kite::Director::getInstance()->getEventDispatcher()->getKeyModifiers();
        // With a text field in focus Ctrl+Z falls to the other branch, and the notice just goes.
        // Both branches wait for an action step, so the notice isn't removed while its own key
        // listener is running.
        if (key == kite::KeyCode::Z && kite::holds(held, kite::KeyModifiers::Ctrl) && action &&
            !kite::TextField::getFocused()) {
            runAction(kite::CallFunc::create([this] { takeAction(); }));
        } else {
            runAction(kite::CallFunc::create([this] {
                if (shown == this) dismiss();
            }));
        }
    };
    kite::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(keys, this);

    // The first step arms the keys once the notice's actions run, so the release of a key that
    // brought the notice up before then doesn't close it.
    runAction(kite::Sequence::create({kite::CallFunc::create([this] { armed = true; }),
                                      kite::DelayTime::create(seconds), kite::CallFunc::create([this] {
                                          if (shown == this) dismiss();
                                      })}));
    return true;
}

void Notice::takeAction()
{
    // The function is moved out first because dismiss may destroy the notice and its members. It
    // runs last, when shown is already null, so it can show a notice of its own without that one
    // being removed here.
    std::function<void()> then = std::move(action);
    dismiss();
    if (then) then();
}

void Notice::onExit()
{
    // The observer holds a bare pointer to this notice, so it has to go before the notice does; -1
    // means none is registered.
    if (touchObserver >= 0) {
        kite::Director::getInstance()->getEventDispatcher()->removeTouchBeganObserver(touchObserver);
        touchObserver = -1;
    }
    // Covers a notice that leaves with its parent rather than through dismiss. A newer notice's
    // pointer is left alone.
    if (shown == this) shown = nullptr;
    kite::Node::onExit();
}
