#pragma once
#include <functional>
#include <string>

// Frames of a spin composed by the director over its kept layer, checked
// against the same frames drawn directly, on whatever renderer the harness
// draws with (the browser's WebGL renderer in the graphics page).
namespace gfxscenes {

struct CompositionResult {
    std::string name;  // what changed in the checked frame besides the turn
    bool composed = false, composedLater = false;
    bool keepsFrame = false;  // the renderer redrew only what changed
    long layerDraws = 0;      // layers drawn in the first frames of the spin
    // Pixels of the composed frame that differ from the direct one (-1: no
    // picture), in the frame of the change and three frames later.
    long differing = -1, differingLater = -1;
};

void checkComposition(const std::function<void(const CompositionResult&)>& deliver);

}  // namespace gfxscenes
