#pragma once
#include "core/Geometry.h"

namespace kite {

// The view the scene is drawn and touched with. There is one: the design
// area seen through the window. Menus remember which camera a touch was
// tested with.
class Camera {
public:
    // The camera of the current frame; null before the director has a scene.
    static const Camera* getActive();
    // Turns a touch location in design units into world coordinates.
    Vec2 toWorld(const Vec2& location) const { return location; }
};

}  // namespace kite
