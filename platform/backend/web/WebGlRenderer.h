#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/ClipStack.h"
#include "render/Renderer.h"

namespace kite {

class WebGlRenderer;

// What a texture needs of its renderer after the renderer may be gone: the
// renderer, or null once it was destroyed (its GL objects went with it).
struct WebGlShared {
    WebGlRenderer* renderer = nullptr;
};

// A texture of a WebGlRenderer: a GL texture, and for a render target its
// framebuffer too. Pictures are held as given (straight alpha, the packed
// 0xRRGGBBAA bytes as they lie in memory); targets hold what was drawn into
// them, colours multiplied by alpha.
class WebGlTexture : public Texture {
public:
    WebGlTexture(std::shared_ptr<WebGlShared> shared, unsigned texture, unsigned framebuffer, int width,
                 int height);
    ~WebGlTexture() override;
    WebGlTexture(const WebGlTexture&) = delete;
    WebGlTexture& operator=(const WebGlTexture&) = delete;

    unsigned getGlTexture() const { return texture; }
    unsigned getFramebuffer() const { return framebuffer; }
    bool isTarget() const { return framebuffer != 0; }
    // Takes over a new GL texture of this many pixels for the same picture.
    void replace(unsigned replacement, int width, int height);

private:
    std::shared_ptr<WebGlShared> shared;
    unsigned texture;
    unsigned framebuffer;
};

// The Renderer on WebGL through Emscripten's GLES bindings. It draws with
// one shader and one blend (colours multiplied by alpha, then "over"), which
// gives what the SDL renderer gives: pictures blended by their alpha, and
// render targets composed as premultiplied pictures. Drawing is batched:
// quads and triangles go into one vertex array and reach GL in one draw call
// per run of the same texture, when the texture, the target or the clip
// changes, and at present.
//
// The canvas keeps its drawing buffer between frames (preserveDrawingBuffer),
// so the director composes a spin frame over what the last frame left and
// redraws only what changed (the browser still shows the whole canvas), and
// readPixels gives the last frame at any time.
class WebGlRenderer : public Renderer {
public:
    // Null when the canvas has no WebGL of either version.
    static std::unique_ptr<WebGlRenderer> create(const std::string& canvasSelector);
    WebGlRenderer(int context, int version);
    ~WebGlRenderer() override;
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    // 2 or 1.
    int getWebGlVersion() const { return version; }
    // GL draw calls made since the renderer began (for benchmarks).
    unsigned long getDrawCalls() const { return drawCalls; }

    Size getOutputSize() const override;
    RefPtr<Texture> createTexture(int width, int height, const std::uint32_t* rgba) override;
    bool replacePixels(Texture* texture, int width, int height, const std::uint32_t* rgba) override;
    RefPtr<Texture> createTargetTexture(int width, int height) override;
    void setTarget(Texture* target) override;
    Texture* getTarget() const override { return target.get(); }
    void clear(const Color4B& color) override;
    void drawTexture(Texture* texture, const Rect& source, const AffineTransform& quad,
                     const Color4B& tint) override;
    void drawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount) override;
    void pushClip(const Rect& pixels) override;
    void popClip() override;
    void present() override;
    void drawOpaque(Texture* texture, const Rect& pixels, const Vec2& at) override;
    bool setTargetAt(Texture* texture, const Vec2& origin) override;
    [[nodiscard]] Vec2 getTargetOrigin() const override
    {
        return {static_cast<float>(originX), static_cast<float>(originY)};
    }
    [[nodiscard]] bool magnifiesSmoothly() const override { return true; }
    // The canvas keeps its drawing buffer between frames.
    bool keepsFrame() const override { return true; }
    void presentRegion(const Rect& pixels) override;
    bool readPixels(std::vector<std::uint32_t>& rgba, int& width, int& height) override;

    // A texture is going away: what is queued with it is drawn first.
    void forget(WebGlTexture* texture);

private:
    // One vertex as the shader reads it.
    struct GlVertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        // 255: the texel is a picture's (straight alpha, bytes reversed);
        // 0: a target's (premultiplied, in GL's order).
        std::uint8_t picture, pad0, pad1, pad2;
    };

    bool setUp();
    unsigned makePictureTexture(int width, int height, const std::uint32_t* rgba);
    void bindOutput();
    void applyClip();
    // Makes room for this many more vertices and indices in the batch of
    // this texture, drawing what is queued when it must.
    void prepare(unsigned glTexture, std::size_t vertexCount, std::size_t indexCount);
    void flush();
    void updateDrawingBufferSize();

    int context;
    int version;
    std::shared_ptr<WebGlShared> shared;
    unsigned program = 0;
    unsigned vertexBuffer = 0, indexBuffer = 0;
    std::size_t vertexCapacity = 0, indexCapacity = 0;  // of the GL buffers, in elements
    unsigned white = 0;                                 // a 1 x 1 white picture for coloured triangles
    int projectionLocation = -1;
    bool wideIndices = false;
    int maxTextureSize = 0;

    RefPtr<Texture> target;
    int outputWidth = 0, outputHeight = 0;  // of the current target
    int originX = 0, originY = 0;           // of the current target on the canvas
    int canvasWidth = 0, canvasHeight = 0;
    ClipStack clips;

    std::vector<GlVertex> vertices;
    std::vector<std::uint32_t> indices32;
    std::vector<std::uint16_t> indices16;
    unsigned batchTexture = 0;
    unsigned long drawCalls = 0;
};

}  // namespace kite
