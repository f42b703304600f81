#pragma once
#include "core/Geometry.h"
#include "core/Ref.h"

namespace kite {

// One finger (the left mouse button on desktop). Locations are in design
// units, y up, the same as world coordinates of the running scene.
class Touch : public Ref {
public:
    [[nodiscard]] static Touch* create(int id, const Vec2& location);

    [[nodiscard]] int getId() const { return id; }
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getStartLocation() const { return start; }
    Vec2 getDelta() const { return location - previous; }

    // Used by the dispatcher as the finger moves.
    void moveTo(const Vec2& p)
    {
        previous = location;
        location = p;
    }

private:
    Touch() = default;
    int id = 0;
    Vec2 location, previous, start;
};

// Passed along with a touch or key; a handler may stop its propagation.
class Event {
public:
    void stopPropagation() { stopped = true; }
    [[nodiscard]] bool isStopped() const { return stopped; }

private:
    bool stopped = false;
};

}  // namespace kite
