#pragma once
#include <string>

#include "core/Geometry.h"
#include "core/Ref.h"

namespace kite {

class Renderer;

enum class ResolutionPolicy {
    // One scale for both axes, the larger of the two ratios: the design area
    // covers the whole frame and what overflows on the other axis is cut off.
    NoBorder,
    // One scale, the smaller ratio: all of the design area shows, with bars.
    ShowAll,
};

// The window (or the headless frame) the app draws into and its mapping from
// design units to pixels.
class RenderView : public Ref {
public:
    // A window with this title, made by the running platform backend.
    [[nodiscard]] static RenderView* create(const std::string& name);

    [[nodiscard]] const std::string& getName() const { return name; }
    // Frame size in pixels.
    [[nodiscard]] Size getFrameSize() const { return frameSize; }
    void setFrameSize(const Size& pixels);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The window shapes (width / height) the no-border policy fills. A frame
    // wider than the widest shows all of the design area's height, one
    // narrower than the narrowest all of the width that shape would show;
    // either way the design area is centred and the backdrop fills the rest.
    // 9 : 16 and 3 : 4 by default; pass 0 for no limit.
    void setShapeLimits(float narrowest, float widest);
    [[nodiscard]] Size getDesignResolutionSize() const { return designSize; }
    [[nodiscard]] float getScaleX() const { return scaleX; }
    [[nodiscard]] float getScaleY() const { return scaleY; }
    // The part of the design area that is on screen, in design units.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Design units (y up) to output pixels (y down).
    AffineTransform getDesignToPixels() const;
    // Output pixels to design units.
    Vec2 pixelsToDesign(const Vec2& pixels) const;
    // Where the design area lies in the frame, in pixels (it may reach past
    // the frame's edges).
    Rect getDesignAreaPixels() const;
    // Whether some of the frame lies outside the design area.
    bool hasBorders() const;

    [[nodiscard]] Renderer* getRenderer() const { return renderer; }
    void setRenderer(Renderer* r) { renderer = r; }

protected:
    RenderView() = default;

private:
    void updateScale();
    std::string name;
    Size frameSize;
    Size designSize;
    ResolutionPolicy policy = ResolutionPolicy::NoBorder;
    float narrowestShape = 9.0f / 16.0f, widestShape = 3.0f / 4.0f;
    float scaleX = 1, scaleY = 1;
    Renderer* renderer = nullptr;
};

}  // namespace kite
