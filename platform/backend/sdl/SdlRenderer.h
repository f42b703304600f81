#pragma once
#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "render/ClipStack.h"
#include "render/Renderer.h"

namespace kite {

// A texture of an SdlRenderer. It may outlive its renderer (a cache emptied
// late): then it only forgets the SDL texture, which went with the renderer.
struct SdlTexturePage;
struct SdlGlCalls;

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* texture, int width, int height, std::shared_ptr<bool> rendererAlive,
               bool premultiplied);
    // A rectangle of a shared page, from (x, y) in its pixels.
    SdlTexture(std::shared_ptr<SdlTexturePage> page, int x, int y, int width, int height,
               std::shared_ptr<bool> rendererAlive);
    ~SdlTexture() override;
    // Null once the renderer it came from is gone.
    [[nodiscard]] SDL_Texture* get() const { return rendererAlive && *rendererAlive ? texture : nullptr; }
    // Takes over a new SDL texture of this many pixels for the same picture.
    void replace(SDL_Texture* replacement, int width, int height);
    // Colours already multiplied by alpha (what drawing into a target leaves).
    [[nodiscard]] bool isPremultiplied() const { return premultiplied; }
    // Every pixel fully opaque (a photo, a background): drawn at full
    // opacity it needs no blending.
    [[nodiscard]] bool isOpaque() const { return opaque; }
    void setOpaque(bool isOpaque) { opaque = isOpaque; }
    // Where its pixels start in the SDL texture (a page's rectangle).
    [[nodiscard]] int getOffsetX() const { return offsetX; }
    [[nodiscard]] int getOffsetY() const { return offsetY; }
    // Pixels a software renderer copies from as they are, until it makes the
    // SDL texture (null once made, or for any other texture).
    [[nodiscard]] SDL_Surface* getKeptSurface() const { return keptPixels ? keptPixels->surface : nullptr; }
    // For a GL target texture: the framebuffer SDL draws into it through and
    // its GL name (noted when it first becomes the target), for copies
    // straight from it and for letting its storage go with it.
    void setFramebuffer(std::shared_ptr<SdlGlCalls> calls, unsigned int glFramebuffer, unsigned int name);
    [[nodiscard]] unsigned int getFramebuffer() const { return framebuffer; }
    [[nodiscard]] unsigned int getGlName() const { return glName; }

    struct KeptPixels {
        SdlTexture* owner = nullptr;
        std::vector<std::uint32_t> pixels;
        SDL_Surface* surface = nullptr;  // over `pixels`
        ~KeptPixels()
        {
            if (surface) SDL_FreeSurface(surface);
        }
    };
    // Keeps the pixels (RGBA, width x height) to be copied from as they are,
    // and the surface over them (freed with them).
    std::weak_ptr<KeptPixels> keep(std::vector<std::uint32_t>&& rgba, SDL_Surface* over);
    void dropKept() { keptPixels.reset(); }

private:
    SDL_Texture* texture;
    std::shared_ptr<KeptPixels> keptPixels;
    std::shared_ptr<SdlTexturePage> page;  // the owner of `texture` when shared
    int offsetX = 0, offsetY = 0;
    std::shared_ptr<bool> rendererAlive;
    bool premultiplied;
    bool opaque = false;
    std::shared_ptr<SdlGlCalls> gl;
    unsigned int framebuffer = 0;
    unsigned int glName = 0;
};

// The Renderer on SDL_Renderer: a window's (GPU where available) or a
// software one drawing into a surface in memory (headless).
class SdlRenderer : public Renderer {
public:
    // Takes over the SDL renderer (and the surface, when given).
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // A renderer for the window: accelerated first, software if that fails
    // (or when `software` asks for it). Null when neither can be made.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool software);
    // A software renderer drawing into a surface of this many pixels.
    static std::unique_ptr<SdlRenderer> createForMemory(int width, int height);

    [[nodiscard]] SDL_Renderer* get() const { return renderer; }
    const char* getName() const;

    Size getOutputSize() const override;
    RefPtr<Texture> createTexture(int width, int height, const std::uint32_t* rgba) override;
    RefPtr<Texture> adoptTexture(int width, int height, std::vector<std::uint32_t>&& rgba) override;
    // One piece of what the first frames left for the time between frames:
    // gives back the decoded pixels of one large picture a GPU renderer
    // uploaded, or makes the SDL texture of one picture still drawn from its
    // kept pixels; false when nothing is left.
    bool finishOneLeftOver();
    // One piece of getting a GL ready, between frames, for the kinds of
    // drawing later views ask for (see the .cpp); false once they are all
    // done, and on the software renderer. It changes no pixel.
    bool rehearseOne();
    bool replacePixels(Texture* texture, int width, int height, const std::uint32_t* rgba) override;
    // GL renderers draw two-plane (NV12) textures with a shader of SDL's.
    [[nodiscard]] bool holdsPlanes() const override { return planar; }
    bool replacePlanes(Texture* texture, const PlanarImage& planes) override;
    RefPtr<Texture> createTargetTexture(int width, int height) override;
    void beginSharedTextures() override { sharing = true; }
    void endSharedTextures() override;
    // How many shared pages were made so far (tests).
    [[nodiscard]] unsigned long getSharedPagesMade() const { return pagesMade; }
    void setTarget(Texture* target) override;
    [[nodiscard]] Texture* getTarget() const override { return target; }
    void clear(const Color4B& color) override;
    void drawTexture(Texture* texture, const Rect& source, const AffineTransform& quad,
                     const Color4B& tint) override;
    void drawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount) override;
    void pushClip(const Rect& pixels) override;
    void popClip() override;
    void present() override;
    void drawOpaque(Texture* texture, const Rect& pixels, const Vec2& at) override;
    bool setTargetAt(Texture* target, const Vec2& origin) override;
    [[nodiscard]] Vec2 getTargetOrigin() const override { return targetOrigin; }
    // Copies keep the frame, except right after a swap (see present).
    // GL filters magnified pictures on the GPU; SDL's software renderer
    // stretches them pixel by pixel on the CPU.
    [[nodiscard]] bool magnifiesSmoothly() const override { return !kept; }
    bool keepsFrame() const override { return kept || (copySubBuffer && !swappedLast); }
    // One opaque copy of the frame costs less than the pictures under a
    // turning wheel, in software and in GL (llvmpipe measured too).
    bool composesFrames() const override { return true; }
    void presentRegion(const Rect& pixels) override;
    bool readPixels(std::vector<std::uint32_t>& rgba, int& width, int& height) override;
    // Whether frames reach the window by copies from a back buffer that is
    // never swapped away (see presentByCopies).
    [[nodiscard]] bool presentsByCopies() const { return copySubBuffer != nullptr; }

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width,
                                   int height);
    // Where the window's GL can copy a rectangle of its back buffer to the
    // window (GLX_MESA_copy_sub_buffer), frames are presented that way: the
    // back buffer then keeps the frame, and a frame draws and presents only
    // what changed. Only on software GL, where every pixel drawn or copied
    // costs the CPU; GPU drivers keep the swap and its pacing.
    void presentByCopies(SDL_Window* window);
    // Copies the output's rectangle (pixels, origin top-left) to the window.
    void copyToWindow(int x0, int y0, int x1, int y1);
    // drawOpaque where frames reach the window by copies: a framebuffer
    // blit (on llvmpipe less than half the cost of drawing the texture).
    // False when it cannot, to draw the texture instead.
    bool blitOpaque(SdlTexture& texture, int atX, int atY, int x0, int y0, int x1, int y1);
    // The GL calls made beside SDL's (GL renderers only).
    std::shared_ptr<SdlGlCalls> gl;
    // Whether drawOpaque copies by framebuffer blits (see blitOpaque).
    bool blits = false;
    void applyClip();
    SDL_Texture* makeStatic(int width, int height, const std::uint32_t* rgba);
    bool uploadRgba(SDL_Texture* texture, int width, int height, const std::uint32_t* rgba);
    // A picture's SDL texture, made from its kept pixels when it has none yet.
    SDL_Texture* textureOf(SdlTexture& texture);
    // The straight copy of kept pixels to the output; false when the drawing
    // asks for more (turned, scaled, tinted, into a target).
    bool copyKept(SdlTexture& texture, const SDL_Rect& source, const SDL_FRect& destination, const Color4B& tint,
                  bool upright);
    void useScaleMode(SDL_Texture* texture, SDL_ScaleMode mode);
    void useLumaScaleMode(SDL_Texture* texture, SDL_ScaleMode mode);
    bool coversTarget(const SDL_Rect& box) const;
    static bool isPixelRectangle(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                                 SDL_Rect& box);
    // A rectangle for these pixels in the open shared page, or null when
    // they are too large to share.
    RefPtr<Texture> placeShared(int width, int height, const std::uint32_t* rgba);

    SDL_Renderer* renderer;
    SDL_Surface* surface;
    std::shared_ptr<bool> alive;
    RefPtr<Texture> target;
    Vec2 targetOrigin;
    ClipStack clips;
    std::vector<SDL_Vertex> scratch;
    SDL_BlendMode premultipliedBlend;
    // A software renderer keeps its frame: in memory, or in the window's
    // surface, which only the rectangles presented are copied from.
    bool kept = false;
    bool planar = false;  // see holdsPlanes
    // What rehearseOne draws with (the first a target it draws into), and
    // the next piece (-1 before the first; past the last, done).
    std::vector<RefPtr<Texture>> rehearsalPictures;
    int rehearsalPiece = -1;
    bool sharing = false;
    unsigned long pagesMade = 0;
    std::shared_ptr<SdlTexturePage> openPage;  // where shared textures go now
    std::vector<std::weak_ptr<SdlTexture::KeptPixels>> keptTextures;  // still without an SDL texture
    std::vector<std::vector<std::uint32_t>> spentPixels;               // uploaded, to be given back
    CopySubBuffer copySubBuffer = nullptr;
    void* display = nullptr;
    unsigned long drawable = 0;
    // Presenting by copies: the size last presented, the swaps still to
    // come after it changed, and whether the last frame went by a swap.
    Size presentedSize;
    int swapsLeft = 0;
    bool swappedLast = false;
};

}  // namespace kite
