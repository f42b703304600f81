/*
 * Draws a picture as a three by three grid of quads: the middle row and column stretch so the grid
 * fills the content size. Loading stores the texture and its centre rectangle, and draw() works
 * the grid out from them on every call, so a resize leaves nothing here to rebuild. Without a
 * texture the node draws nothing and reports no bounds.
 */
#include "scene/NineSliceSprite.h"

#include <algorithm>

#include "render/Renderer.h"

namespace kite {

NineSliceSprite* NineSliceSprite::create()
{
    return createWithInit(new (std::nothrow) NineSliceSprite());
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& insets)
{
    return createWith(new (std::nothrow) NineSliceSprite(),
                      [&](NineSliceSprite& sprite) { return sprite.initWithFile(file, insets); });
}

NineSliceSprite::NineSliceSprite() = default;
NineSliceSprite::~NineSliceSprite() = default;

bool NineSliceSprite::init()
{
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool NineSliceSprite::initWithFile(const std::string& file, const Rect& insets)
{
    if (!init()) return false;
    texture = TextureCache::getInstance()->load(file);
    // A picture that fails to load still leaves a usable, empty node: the result stays true and
    // the content size is untouched.
    if (texture) {
        const float w = static_cast<float>(texture->getWidth()), h = static_cast<float>(texture->getHeight());
        capInsets = insets;
        if (capInsets.size.width <= 0 || capInsets.size.height <= 0)
            capInsets = Rect(w / 3, h / 3, w / 3, h / 3);
        // Replaces any size set earlier, so a preferred size must be set after loading.
        setContentSize(Size(w, h));
    }
    return true;
}

bool NineSliceSprite::getDrawBounds(Rect& bounds) const
{
    if (!texture) return false;
    // Render caches size their texture from this box, so it must cover everything draw() paints.
    bounds = Rect(0, 0, getContentSize().width, getContentSize().height);
    return true;
}

void NineSliceSprite::draw(const DrawContext& context)
{
    if (!texture) return;
    const std::uint8_t alpha = getDisplayedOpacity();
    const Size& size = getContentSize();
    if (alpha == 0 || size.width <= 0 || size.height <= 0) return;
    const Color4B tint(getDisplayedColor(), alpha);

    // Source columns and rows in picture pixels (y down), and where they go
    // in node units (y up). Corners keep their size unless the preferred
    // size is too small for them, then they shrink together.
    const float tw = static_cast<float>(texture->getWidth()), th = static_cast<float>(texture->getHeight());
    const float sx[4] = {0, capInsets.getMinX(), capInsets.getMaxX(), tw};
    const float sy[4] = {0, capInsets.getMinY(), capInsets.getMaxY(), th};
    const float fixedW = sx[1] + (tw - sx[2]), fixedH = sy[1] + (th - sy[2]);
    // Borders of 10 and 30 in a width of 20 give kx = 0.5: columns 0 to 5 and 5 to 20, with no
    // middle left.
    const float kx = fixedW > size.width ? size.width / fixedW : 1.0f;
    const float ky = fixedH > size.height ? size.height / fixedH : 1.0f;
    const float dx[4] = {0, sx[1] * kx, size.width - (tw - sx[2]) * kx, size.width};
    // Rows counted from the top edge down.
    const float dyTop[4] = {0, sy[1] * ky, size.height - (th - sy[2]) * ky, size.height};

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float w = dx[col + 1] - dx[col], h = dyTop[row + 1] - dyTop[row];
            const Rect source(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            if (w <= 0 || h <= 0 || source.size.width <= 0 || source.size.height <= 0) continue;
            // Maps the unit square, top-left first, onto the cell; the negative height turns y
            // down into y up.
            const AffineTransform unit{w, 0, 0, -h, dx[col], size.height - dyTop[row]};
            context.renderer->drawTexture(texture, source, context.nodeToPixels.concat(unit), tint);
        }
    }
}

}  // namespace kite
