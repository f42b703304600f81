/*
 * Declares a solid rectangle that adds no fields to its base: colour, opacity and size are
 * inherited state.
 */
#pragma once
#include "scene/Layer.h"

namespace kite {

// A layer filled with one colour and alpha.
class ColorLayer : public Layer {
public:
    [[nodiscard]] static ColorLayer* create();
    // Window-sized.
    [[nodiscard]] static ColorLayer* create(const Color4B& color);
    [[nodiscard]] static ColorLayer* create(const Color4B& color, float width, float height);
    // Window-sized and fully transparent.
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);

    // Keeps the current height, as changeHeight keeps the width.
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(const DrawContext& context) override;
    bool getDrawBounds(Rect& bounds) const override;
};

}  // namespace kite
