#pragma once
#include <vector>

#include "core/RefPtr.h"

namespace kite {

class Action;
class Node;

// Steps every running action once per frame. Actions may be added or stopped
// from inside another action's step (a callback that removes its own node).
class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool removed = false;
    };
    std::vector<Entry> entries;
    bool updating = false;
};

}  // namespace kite
