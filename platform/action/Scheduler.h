#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace kite {

class Node;

// Per-frame callbacks keyed by (node, key), called in the order they were
// scheduled. Callbacks scheduled or removed during an update take effect from
// the next frame; a removed callback is never called again, not even later in
// the same frame. A callback may unschedule or reschedule itself.
//
// Pausing: callbacks of a target that is not running (off stage) are skipped,
// so Node needs no calls for that; setTargetPaused / pauseTarget pause a
// running target on top of that. A null target is never paused.
//
// Node must call unscheduleAllForTarget(this) from its destructor (and from
// cleanup()), so no callback runs for a destroyed node.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // Scheduling a key again replaces its function.
    void schedule(Node* target, const std::string& key, std::function<void(float)> fn);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    bool isScheduled(const Node* target, const std::string& key) const;
    // Paused targets keep their callbacks but are not called.
    void setTargetPaused(Node* target, bool paused);
    void pauseTarget(Node* target) { setTargetPaused(target, true); }
    void resumeTarget(Node* target) { setTargetPaused(target, false); }
    // True when paused explicitly or when the target is not running.
    bool isTargetPaused(const Node* target) const;
    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::string key;
        // Shared so that the vector may grow while a callback runs.
        std::shared_ptr<Callback> fn;
        bool removed = false;
    };
    void compact();

    std::vector<Entry> entries;
    std::unordered_set<const Node*> pausedTargets;
    bool updating = false;
};

}  // namespace kite
