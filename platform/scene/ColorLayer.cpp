/*
 * Draws a rectangle in a single colour. Colour, alpha and size are stored through the inherited
 * setters, and draw reads them back on each call, so later changes need no rebuilding here. Both
 * init and the sized create end in initWithColor.
 */
#include "scene/ColorLayer.h"

#include "render/Renderer.h"
#include "system/Director.h"

namespace kite {

ColorLayer* ColorLayer::create()
{
    return createWithInit(new (std::nothrow) ColorLayer());
}

ColorLayer* ColorLayer::create(const Color4B& color)
{
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height)
{
    return createWith(new (std::nothrow) ColorLayer(),
                      [&](ColorLayer& layer) { return layer.initWithColor(color, width, height); });
}

bool ColorLayer::init()
{
    const Size win = Director::getInstance()->getWinSize();
    // With alpha 0, draw returns early until an opacity is set.
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool ColorLayer::initWithColor(const Color4B& c, float width, float height)
{
    if (!Layer::init()) return false;
    setColor(Color3B(c.r, c.g, c.b));
    // Color3B carries no alpha, so it is kept as the node's opacity.
    setOpacity(c.a);
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::changeWidth(float width)
{
    setContentSize(Size(width, getContentSize().height));
}

void ColorLayer::changeHeight(float height)
{
    setContentSize(Size(getContentSize().width, height));
}

void ColorLayer::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

bool ColorLayer::getDrawBounds(Rect& bounds) const
{
    const Size& s = getContentSize();
    // The same size test as in draw. Opacity is not looked at, so a fully transparent layer still
    // reports bounds.
    if (s.width <= 0 || s.height <= 0) return false;
    bounds = Rect(0, 0, s.width, s.height);
    return true;
}

void ColorLayer::draw(const DrawContext& context)
{
    const Size& s = getContentSize();
    const std::uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0 || s.width <= 0 || s.height <= 0) return;
    const Color4B c(getDisplayedColor(), alpha);
    // The corners are transformed one by one, so a rotated or skewed layer keeps its shape.
    const AffineTransform& t = context.nodeToPixels;
    const Vertex v[4] = {{t.apply(Vec2(0, 0)), c},
                         {t.apply(Vec2(s.width, 0)), c},
                         {t.apply(Vec2(s.width, s.height)), c},
                         {t.apply(Vec2(0, s.height)), c}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    context.renderer->drawTriangles(v, 4, indices, 6);
}

}  // namespace kite
