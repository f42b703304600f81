#pragma once
#include <functional>
#include <string>

#include "scene/Node.h"

namespace kite {
class Label;
class LabelMenuItem;
}  // namespace kite

// A short message near the bottom of the screen in the theme's colours,
// optionally with one action ("Undo"). One notice shows at a time: a new one
// replaces the last. It goes after `seconds`, when its action is taken, or
// at the next touch anywhere else or key (the user has moved on). Ctrl+Z
// takes the action from the keyboard while no text field has the focus.
//
//   Notice::show(scene, "Deleted \"Lunch\"", "Undo", [this] { ... });
class Notice : public kite::Node {
public:
    static constexpr float defaultSeconds = 5;

    // Adds the notice on top of `parent` (the scene's layer). Returns it.
    static Notice* show(kite::Node* parent, const std::string& text, const std::string& actionText = {},
                        std::function<void()> action = {}, float seconds = defaultSeconds);
    // The notice on screen, or null.
    static Notice* current();
    // Removes the notice on screen, if any (its action is not taken).
    static void dismiss();

    const std::string& getText() const { return text; }
    const std::string& getActionText() const { return actionText; }
    // The action's button (null without an action), for input and tests.
    kite::LabelMenuItem* getActionItem() const { return actionItem; }

    void onExit() override;

protected:
    Notice() = default;
    bool initWithText(const std::string& text, const std::string& actionText, std::function<void()> action,
                      float seconds);

private:
    void takeAction();
    std::string text;
    std::string actionText;
    std::function<void()> action;
    kite::LabelMenuItem* actionItem = nullptr;  // child of the notice's menu
    int touchObserver = -1;
    bool armed = false;  // keys from before the notice showed are not the user's next action
};
