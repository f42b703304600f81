/*
 * Calls the function stored for each (node, key) pair with the frame time, skipping paused
 * targets. Removal only marks an entry; compact erases the marked ones, at once outside an update
 * or at the end of one, so the loop's indexes hold while callbacks change the list. schedule keeps
 * at most one live entry per pair.
 */
#include "action/Scheduler.h"

#include <algorithm>

#include "core/Log.h"
#include "scene/Node.h"

namespace kite {

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn)
{
    // An empty std::function would throw std::bad_function_call when update calls it.
    if (!KITE_CHECK(static_cast<bool>(fn), "schedule a callable function")) return;
    auto callback = std::make_shared<Callback>(std::move(fn));
    for (Entry& e : entries) {
        if (e.removed || e.target != target || e.key != key) continue;
        if (!updating) {
            // Outside an update the entry keeps its place: replacing the first of three leaves it
            // first, while during an update the new one goes last.
            e.fn = std::move(callback);
            return;
        }
        // During an update the replacement waits for the next frame like any
        // new callback; the old one is not called again.
        e.removed = true;
        break;
    }
    entries.push_back(Entry{target, key, std::move(callback)});
}

void Scheduler::unschedule(Node* target, const std::string& key)
{
    for (Entry& e : entries) {
        if (!e.removed && e.target == target && e.key == key) {
            e.removed = true;
            break;
        }
    }
    compact();
}

void Scheduler::unscheduleAllForTarget(Node* target)
{
    for (Entry& e : entries)
        if (e.target == target) e.removed = true;
    // Forgets the pause too, so a later node at the same address doesn't inherit it.
    pausedTargets.erase(target);
    compact();
}

void Scheduler::unscheduleAll()
{
    for (Entry& e : entries) e.removed = true;
    pausedTargets.clear();
    compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return !e.removed && e.target == target && e.key == key; });
}

void Scheduler::setTargetPaused(Node* target, bool paused)
{
    if (!target) return;
    if (paused)
        pausedTargets.insert(target);
    else
        pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(const Node* target) const
{
    if (!target) return false;
    return !target->isRunning() || pausedTargets.count(target) > 0;
}

void Scheduler::update(float dt)
{
    if (!KITE_CHECK(!updating, "Scheduler::update must not be called from inside a scheduled callback"))
        return;
    updating = true;
    // Entries pushed by a callback land past count, so the loop leaves them alone this frame.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].removed || isTargetPaused(entries[i].target)) continue;
        // Keeps the function alive even if it unschedules or replaces itself.
        std::shared_ptr<Callback> fn = entries[i].fn;
        (*fn)(dt);
    }
    // Must come before compact, which does nothing while updating is set.
    updating = false;
    compact();
}

void Scheduler::compact()
{
    if (updating) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.removed; }),
                  entries.end());
}

}  // namespace kite
