#pragma once
#include "scene/Node.h"

// The first-use hint of the draw view: an arc arrow beside the wheel that
// sways gently along the rim, and "Drag the wheel to spin" under it, in
// the theme's colours. Placed at the wheel's centre; it fades in as the
// wheel arrives.
class SpinHint : public kite::Node {
public:
    [[nodiscard]] static SpinHint* create(float wheelRadius);
    bool initWithRadius(float wheelRadius);
};
