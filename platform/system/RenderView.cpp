#include "system/RenderView.h"

#include <algorithm>

#include "core/Log.h"
#include "system/Application.h"
#include "system/Platform.h"

namespace kite {

RenderView* RenderView::create(const std::string& name)
{
    Platform* platform = Platform::get();
    if (!KITE_CHECK(platform, "install a platform backend (Platform::set) before making the render view")) {
        return nullptr;
    }
    Application* app = Application::getInstance();
    const SurfaceAttributes attributes = app ? app->getSurfaceAttributes() : SurfaceAttributes();
    if (!platform->createWindow(name, attributes)) {
        KITE_LOG_ERROR("Window: the window \"%s\" could not be made", name.c_str());
        return nullptr;
    }
    return createWith(new (std::nothrow) RenderView(), [&](RenderView& view) {
        view.name = name;
        view.renderer = platform->getRenderer();
        view.setFrameSize(platform->getFramePixels());
        return true;
    });
}

void RenderView::setFrameSize(const Size& pixels)
{
    frameSize = pixels;
    updateScale();
}

void RenderView::setDesignResolutionSize(float width, float height, ResolutionPolicy p)
{
    if (!KITE_CHECK(width > 0 && height > 0, "the design resolution needs a positive width and height"))
        return;
    designSize = Size(width, height);
    policy = p;
    updateScale();
}

void RenderView::setShapeLimits(float narrowest, float widest)
{
    narrowestShape = std::max(0.0f, narrowest);
    widestShape = std::max(0.0f, widest);
    updateScale();
}

void RenderView::updateScale()
{
    if (designSize.width <= 0 || designSize.height <= 0 || frameSize.width <= 0 || frameSize.height <= 0) {
        scaleX = scaleY = 1;
        return;
    }
    // Filling a landscape window would cut off most of a portrait design
    // (and the reverse): past the limits the scale is the one the limiting
    // shape would get, fitted to the window's short side.
    Size filled = frameSize;
    if (policy == ResolutionPolicy::NoBorder) {
        const float shape = frameSize.width / frameSize.height;
        if (widestShape > 0 && shape > widestShape) {
            filled.width = frameSize.height * widestShape;
        } else if (narrowestShape > 0 && shape < narrowestShape) {
            filled.height = frameSize.width / narrowestShape;
        }
    }
    const float rx = filled.width / designSize.width, ry = filled.height / designSize.height;
    // One scale for both axes keeps the design area undistorted.
    scaleX = scaleY = policy == ResolutionPolicy::NoBorder ? std::max(rx, ry) : std::min(rx, ry);
}

Size RenderView::getVisibleSize() const
{
    if (designSize.width <= 0 || designSize.height <= 0) return frameSize;
    return {std::min(designSize.width, frameSize.width / scaleX),
            std::min(designSize.height, frameSize.height / scaleY)};
}

Vec2 RenderView::getVisibleOrigin() const
{
    if (designSize.width <= 0 || designSize.height <= 0) return {};
    const Size visible = getVisibleSize();
    return {(designSize.width - visible.width) / 2, (designSize.height - visible.height) / 2};
}

AffineTransform RenderView::getDesignToPixels() const
{
    const Size design = designSize.width > 0 && designSize.height > 0 ? designSize : frameSize;
    // The scaled design area sits centred in the frame; on the overflowing
    // axis the offset is negative and the edges fall outside.
    const float offsetX = (frameSize.width - design.width * scaleX) / 2;
    const float offsetY = (frameSize.height - design.height * scaleY) / 2;
    return {scaleX, 0, 0, -scaleY, offsetX, offsetY + design.height * scaleY};
}

Vec2 RenderView::pixelsToDesign(const Vec2& pixels) const
{
    return getDesignToPixels().inverse().apply(pixels);
}

Rect RenderView::getDesignAreaPixels() const
{
    const Size design = designSize.width > 0 && designSize.height > 0 ? designSize : frameSize;
    return getDesignToPixels().apply(Rect(0, 0, design.width, design.height));
}

bool RenderView::hasBorders() const
{
    // Half a pixel of slack: a rounding gap at the edge is not a border.
    const Rect area = getDesignAreaPixels();
    return area.getMinX() > 0.5f || area.getMinY() > 0.5f || area.getMaxX() < frameSize.width - 0.5f ||
           area.getMaxY() < frameSize.height - 0.5f;
}

}  // namespace kite
