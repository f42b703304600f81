/*
 * Shows one picture, loaded by file name through the texture cache or handed over as a texture.
 * Setting either sizes the node to the picture and marks cached drawings stale. Once a render
 * cache holds a large picture from a file, onDrawnIntoCache drops the texture and sets letGo; the
 * next draw loads it again by name.
 */
#include "scene/Sprite.h"

#include "render/Renderer.h"

namespace kite {

Sprite* Sprite::create()
{
    return createWithInit(new (std::nothrow) Sprite());
}

Sprite* Sprite::create(const std::string& file)
{
    return createWith(new (std::nothrow) Sprite(), [&](Sprite& sprite) { return sprite.initWithFile(file); });
}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

bool Sprite::init()
{
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile)
{
    if (!init()) return false;
    // A missing picture still gives a sprite: the cache has logged the file,
    // and an empty sprite keeps the screen that holds it working.
    setTexture(imageFile);
    return true;
}

void Sprite::setTexture(const std::string& imageFile)
{
    letGo = false;
    file = imageFile;
    RefPtr<Texture> loaded = TextureCache::getInstance()->load(imageFile);
    texture = loaded;
    setContentSize(
        texture ? Size(static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight()))
                : Size());
    markContentDirty();
}

void Sprite::setTexture(Texture* value)
{
    letGo = false;
    // Without a file name there is nothing to reload from, so onDrawnIntoCache keeps this texture.
    file.clear();
    texture = value;
    setContentSize(
        texture ? Size(static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight()))
                : Size());
    markContentDirty();
}

void Sprite::setFlippedX(bool value)
{
    if (value == flippedX) return;
    flippedX = value;
    markContentDirty();
}

void Sprite::setFlippedY(bool value)
{
    if (value == flippedY) return;
    flippedY = value;
    markContentDirty();
}

bool Sprite::getDrawBounds(Rect& bounds) const
{
    // A picture that was let go still counts: the content size outlives the texture.
    if (!texture && !letGo) return false;
    const Size& s = getContentSize();
    bounds = Rect(0, 0, s.width, s.height);
    return true;
}

void Sprite::onDrawnIntoCache()
{
    // 1024 × 512 pixels just reach the limit and go; 1023 × 512 stay.
    if (!texture || file.empty() ||
        static_cast<long>(texture->getPixelWidth()) * texture->getPixelHeight() < largePicture) {
        return;
    }
    texture = nullptr;
    letGo = true;
}

void Sprite::draw(const DrawContext& context)
{
    if (letGo) {
        // Cleared before loading, so a failed load is not tried again at each draw.
        letGo = false;
        texture = TextureCache::getInstance()->load(file);
    }
    if (!texture) return;
    const std::uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0) return;
    const Size& s = getContentSize();
    // The unit square, (0,0) at the picture's top-left, onto the content.
    AffineTransform unit{s.width, 0, 0, -s.height, 0, s.height};
    // The flip applies before the scaling: x = 0 becomes 1 and lands on the right edge, at
    // s.width.
    if (flippedX) unit = unit.concat(AffineTransform{-1, 0, 0, 1, 1, 0});
    if (flippedY) unit = unit.concat(AffineTransform{1, 0, 0, -1, 0, 1});
    context.renderer->drawTexture(
        texture,
        Rect(0, 0, static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight())),
        context.nodeToPixels.concat(unit), Color4B(getDisplayedColor(), alpha));
}

}  // namespace kite
