#pragma once
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "core/RefPtr.h"

namespace kite {

class Action;
class Node;

// Steps every running action once per frame, in the order they were started.
// Actions may be added or stopped from inside another action's step (a
// callback that removes its own node): an action started during a frame is
// first stepped in the next frame; a stopped one is never stepped again.
//
// Pausing: the actions of a target that is not running (off stage) are not
// stepped and keep their progress, so they resume where they stood when the
// node enters the stage again; Node needs no calls for that. pauseTarget /
// resumeTarget pause a running target on top of that.
//
// Node must call removeAllActionsFromTarget(this) from its destructor (and
// from cleanup()), so no action ever steps a destroyed node.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (Action::startWithTarget) and holds it
    // until it is done or removed.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // True when paused explicitly or when the target is not running.
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool removed = false;
    };
    void removeEntry(Entry& entry);
    void compact();

    std::vector<Entry> entries;
    std::unordered_set<const Node*> pausedTargets;
    bool updating = false;
};

}  // namespace kite
