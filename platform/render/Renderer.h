#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/Ref.h"
#include "core/RefPtr.h"
#include "render/ImageDecoder.h"

namespace kite {

// A picture on the drawing device. Its size is that of the picture it
// stands for (the image file's pixels, which are design units for sprites);
// the device may hold it with fewer pixels (see TextureCache), and source
// rectangles are always given in the picture's own pixels.
class Texture : public Ref {
public:
    ~Texture() override { --live; }
    // Textures alive on any device (tests check that none are left behind).
    static long getLiveCount() { return live; }
    [[nodiscard]] int getWidth() const { return width; }
    [[nodiscard]] int getHeight() const { return height; }
    // The pixels the device holds.
    [[nodiscard]] int getPixelWidth() const { return pixelWidth; }
    [[nodiscard]] int getPixelHeight() const { return pixelHeight; }
    // Makes the texture stand for a picture of this size (its pixels stay).
    void setLogicalSize(int w, int h)
    {
        width = w;
        height = h;
    }

protected:
    Texture(int w, int h) : width(w), height(h), pixelWidth(w), pixelHeight(h) { ++live; }
    int width, height;
    int pixelWidth, pixelHeight;

private:
    static inline long live = 0;
};

// A vertex of coloured geometry, in output pixels (origin top-left, y down).
struct Vertex {
    Vec2 position;
    Color4B color;
};

// The drawing device. Coordinates given to it are output pixels, origin at
// the top-left, y down: nodes turn their design-unit transforms into pixels
// before they draw (the director's design-to-pixels transform flips y).
class Renderer {
public:
    virtual ~Renderer() = default;

    // Size of the current target in pixels.
    virtual Size getOutputSize() const = 0;

    // RGBA pixels, straight (not premultiplied) alpha, rows top to bottom;
    // each value packs 0xRRGGBBAA (red in the top byte, see rgbaPixel).
    virtual RefPtr<Texture> createTexture(int width, int height, const std::uint32_t* rgba) = 0;
    // As createTexture, taking the pixels over: a renderer that can draw
    // from them where they are keeps them instead of copying them.
    virtual RefPtr<Texture> adoptTexture(int width, int height, std::vector<std::uint32_t>&& rgba)
    {
        return createTexture(width, height, rgba.data());
    }
    // Gives a texture new pixels (of any size); its logical size stays.
    virtual bool replacePixels(Texture* texture, int width, int height, const std::uint32_t* rgba) = 0;
    // Whether replacePlanes can hold an opaque picture as its planes.
    [[nodiscard]] virtual bool holdsPlanes() const { return false; }
    // Gives an opaque picture's texture the same picture as planes (a JPEG's
    // own, drawn alike to within a level or two, in 40% of the memory); false
    // where the renderer cannot, and the texture keeps its pixels.
    virtual bool replacePlanes(Texture* texture, const PlanarImage& planes)
    {
        (void)texture;
        (void)planes;
        return false;
    }
    // A texture that can be drawn into with setTarget (transparent at first).
    virtual RefPtr<Texture> createTargetTexture(int width, int height) = 0;
    // Between these, small textures made by createTexture may lie in shared
    // larger ones, where the renderer gains by it (a software GL keeps tens
    // of kilobytes for every texture it has drawn). Nothing is drawn in
    // between: a render cache makes its labels' textures so, then draws.
    virtual void beginSharedTextures() {}
    virtual void endSharedTextures() {}
    // Directs drawing into the texture, or back to the output when null.
    // Each target keeps its own clip stack.
    virtual void setTarget(Texture* target) = 0;
    // Directs drawing into the texture as the part of the output whose
    // top-left pixel is `origin` (whole pixels): what is drawn, in output
    // pixels, clips too, lands where it would on the output, so both
    // rasterize alike. False where the renderer cannot; nothing is set then.
    virtual bool setTargetAt(Texture* target, const Vec2& origin)
    {
        if (origin.x != 0 || origin.y != 0) return false;
        setTarget(target);
        return true;
    }
    // Where the target's top-left pixel lies on the output (see setTargetAt).
    [[nodiscard]] virtual Vec2 getTargetOrigin() const { return {}; }
    // The texture drawn into, or null for the output.
    virtual Texture* getTarget() const = 0;
    virtual void clear(const Color4B& color) = 0;

    // Draws the source rectangle (texture pixels) of a texture onto a
    // parallelogram: `quad` maps the unit square's corners, (0,0) top-left to
    // (1,1) bottom-right, to output pixels. The colour multiplies the texels
    // (its alpha is the opacity).
    virtual void drawTexture(Texture* texture, const Rect& source, const AffineTransform& quad,
                             const Color4B& tint) = 0;
    // Filled triangles, three indices each.
    virtual void drawTriangles(const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;

    // Clipping to a pixel rectangle; nested clips intersect.
    virtual void pushClip(const Rect& pixels) = 0;
    virtual void popClip() = 0;

    virtual void present() = 0;

    // Copies an opaque texture 1:1 onto the target, without blending, where
    // it falls on the rectangle `pixels` (within it); its top-left pixel lies
    // at `at` (the director's kept layer of a frame, or of a part of it).
    virtual void drawOpaque(Texture* texture, const Rect& pixels, const Vec2& at)
    {
        if (!texture) return;
        drawTexture(texture, Rect(pixels.getMinX() - at.x, pixels.getMinY() - at.y, pixels.size.width, pixels.size.height),
                    AffineTransform{pixels.size.width, 0, 0, pixels.size.height, pixels.getMinX(), pixels.getMinY()},
                    Color4B(255, 255, 255, 255));
    }
    // Whether a texture drawn larger than its pixels is filtered smoothly
    // (bilinear) and at no more cost than drawing it 1:1, as a GPU does: then
    // a soft picture may be held with fewer pixels (TextureCache).
    [[nodiscard]] virtual bool magnifiesSmoothly() const { return false; }
    // Whether the output still holds the last presented frame when the next
    // one is drawn (a software window surface): then a frame needs to draw
    // and present only what changed.
    virtual bool keepsFrame() const { return false; }
    // Whether a frame may be composed over a kept opaque picture of the
    // whole frame (what lies under the parts that change): where the output
    // keeps its frame, and where copying that picture costs less than
    // drawing what it holds.
    virtual bool composesFrames() const { return keepsFrame(); }
    // Presents only this rectangle of the output (where the output keeps its
    // frame; elsewhere, all of it).
    virtual void presentRegion(const Rect&) { present(); }
    // The pixels of the current output (0xRRGGBBAA values, rows top to bottom).
    virtual bool readPixels(std::vector<std::uint32_t>& rgba, int& width, int& height) = 0;
};

// The packed form of one pixel in createTexture and readPixels.
constexpr std::uint32_t rgbaPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
}
constexpr Color4B pixelColor(std::uint32_t p)
{
    return {std::uint8_t(p >> 24), std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
}

}  // namespace kite

#include "render/TextureCache.h"
