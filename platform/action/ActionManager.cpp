/*
 * Keeps a list of running actions and steps each live, unpaused one with the frame time until it
 * reports done or is removed. Removal has two stages: removeEntry marks an entry and stops its
 * action, and compact later erases the marked entries. While update walks the list, compact does
 * nothing, so indexes stay valid even when a step adds or removes actions.
 */
#include "action/ActionManager.h"

#include <algorithm>

#include "action/Action.h"
#include "core/Log.h"
#include "scene/Node.h"

namespace kite {

ActionManager::~ActionManager()
{
    // Targets may already be gone: only forget them, touch nothing.
    for (Entry& e : entries)
        if (!e.removed && e.action->getTarget()) e.action->stop();
}

void ActionManager::addAction(Action* action, Node* target)
{
    if (!KITE_CHECK(action != nullptr, "pass an action to run")) return;
    if (!KITE_CHECK(target != nullptr, "run actions on a node (Node::runAction)")) return;
    for (const Entry& e : entries) {
        // Removed entries don't count, so an action stopped earlier in the same frame can be
        // started again before its old entry is erased.
        if (!e.removed && e.action.get() == action) {
            KITE_CHECK(false, "an action runs on one node at a time; create a new action to run it again");
            return;
        }
    }
    entries.push_back(Entry{RefPtr<Action>(action), target});
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Entry& entry)
{
    if (entry.removed) return;
    // Set before stop(): if that call leads back into the manager, searches already skip this
    // entry and a second removal returns at once.
    entry.removed = true;
    // Clearing the target tells an action in the middle of its own step
    // (a callback that stopped it) to stop there.
    if (entry.action->getTarget()) entry.action->stop();
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    for (Entry& e : entries) {
        if (!e.removed && e.action.get() == action) {
            removeEntry(e);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target) return;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].target == target) removeEntry(entries[i]);
    // A later node at the same address would otherwise start out paused.
    pausedTargets.erase(target);
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    for (Entry& e : entries) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            removeEntry(e);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActions()
{
    for (std::size_t i = 0; i < entries.size(); ++i) removeEntry(entries[i]);
    pausedTargets.clear();
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    for (const Entry& e : entries)
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [target](const Entry& e) {
        return !e.removed && e.target == target;
    }));
}

void ActionManager::pauseTarget(Node* target)
{
    if (target) pausedTargets.insert(target);
}

void ActionManager::resumeTarget(Node* target)
{
    pausedTargets.erase(target);
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    // target must not be null; entries satisfy this because addAction refuses a null target.
    return !target->isRunning() || pausedTargets.count(target) > 0;
}

void ActionManager::update(float dt)
{
    // A nested run would clear updating and compact the list under the outer loop, whose indexes
    // would then point at other entries or past the end.
    if (!KITE_CHECK(!updating, "ActionManager::update must not be called from inside an action")) return;
    updating = true;
    // Actions started during this frame wait for the next one.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].removed || isTargetPaused(entries[i].target)) continue;
        // Local copies: a callback may add actions (the vector may move) or
        // remove this one (the manager lets go of it).
        RefPtr<Action> action = entries[i].action;
        action->step(dt);
        // Looks the entry up again by index, because the step may have grown the vector and moved
        // it.
        if (!entries[i].removed && action->isDone()) removeEntry(entries[i]);
    }
    // Cleared first, because compact returns at once while it is set.
    updating = false;
    compact();
}

void ActionManager::compact()
{
    if (updating) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.removed; }),
                  entries.end());
}

}  // namespace kite
