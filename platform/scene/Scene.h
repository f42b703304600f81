#pragma once
#include "scene/Node.h"

namespace kite {

// The root of a display tree; its content size is the window size.
class Scene : public Node {
public:
    [[nodiscard]] static Scene* create();
    bool init() override;
};

}  // namespace kite
