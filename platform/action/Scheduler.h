#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kite {

class Node;

// Per-frame callbacks keyed by (node, key). Callbacks scheduled or removed
// during an update take effect from the next frame; a removed callback is
// never called again, not even later in the same frame.
class Scheduler {
public:
    void schedule(Node* target, const std::string& key, std::function<void(float)> fn);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Paused targets keep their callbacks but are not called.
    void setTargetPaused(Node* target, bool paused);
    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        bool removed = false;
        bool paused = false;
    };
    std::vector<Entry> entries;
    bool updating = false;
};

}  // namespace kite
