#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "render/Renderer.h"

namespace kite::testing {

// A window in front of a renderer that draws into memory: it shows only
// what was presented, the way a real window does. Either the drawing stays
// in the back buffer after a present and only the rectangles presented reach
// the window (a software surface, GL presenting by copies), or every present
// shows the whole back buffer and leaves it holding garbage (a GL swap).
class PresentedScreen : public Renderer {
public:
    enum class Kind { CopiesRegions, Swaps };

    PresentedScreen(Renderer& drawing, Kind how) : inner(drawing), kind(how) {}

    // What the window shows, rows top to bottom.
    [[nodiscard]] const std::vector<std::uint32_t>& shown() const { return screen; }

    Size getOutputSize() const override { return inner.getOutputSize(); }
    RefPtr<Texture> createTexture(int width, int height, const std::uint32_t* rgba) override
    {
        return inner.createTexture(width, height, rgba);
    }
    bool replacePixels(Texture* texture, int width, int height, const std::uint32_t* rgba) override
    {
        return inner.replacePixels(texture, width, height, rgba);
    }
    RefPtr<Texture> createTargetTexture(int width, int height) override
    {
        return inner.createTargetTexture(width, height);
    }
    void setTarget(Texture* target) override { inner.setTarget(target); }
    Texture* getTarget() const override { return inner.getTarget(); }
    void clear(const Color4B& color) override { inner.clear(color); }
    void drawTexture(Texture* texture, const Rect& source, const AffineTransform& quad,
                     const Color4B& tint) override
    {
        inner.drawTexture(texture, source, quad, tint);
    }
    void drawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount) override
    {
        inner.drawTriangles(vertices, vertexCount, indices, indexCount);
    }
    void pushClip(const Rect& pixels) override { inner.pushClip(pixels); }
    void popClip() override { inner.popClip(); }
    void drawOpaque(Texture* texture, const Rect& pixels, const Vec2& at) override
    {
        inner.drawOpaque(texture, pixels, at);
    }
    bool setTargetAt(Texture* texture, const Vec2& origin) override { return inner.setTargetAt(texture, origin); }
    [[nodiscard]] Vec2 getTargetOrigin() const override { return inner.getTargetOrigin(); }
    bool keepsFrame() const override { return kind == Kind::CopiesRegions; }
    bool composesFrames() const override { return true; }

    void present() override
    {
        ++presents;
        int w = 0, h = 0;
        inner.readPixels(screen, w, h);
        // What a swap leaves in the back buffer is undefined.
        if (kind == Kind::Swaps) inner.clear(Color4B(255, 0, 255, 255));
    }
    void presentRegion(const Rect& pixels) override
    {
        if (kind == Kind::Swaps) {
            present();
            return;
        }
        ++presents;
        std::vector<std::uint32_t> back;
        int w = 0, h = 0;
        if (!inner.readPixels(back, w, h) || screen.size() != back.size()) {
            // Nothing was shown yet: a window shows black.
            screen.assign(back.size(), rgbaPixel(0, 0, 0, 255));
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(pixels.getMinX())));
        const int y0 = std::max(0, static_cast<int>(std::floor(pixels.getMinY())));
        const int x1 = std::min(w, static_cast<int>(std::ceil(pixels.getMaxX())));
        const int y1 = std::min(h, static_cast<int>(std::ceil(pixels.getMaxY())));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                screen[i] = back[i];
            }
        }
    }
    bool readPixels(std::vector<std::uint32_t>& rgba, int& width, int& height) override
    {
        return inner.readPixels(rgba, width, height);
    }

    int presents = 0;

private:
    Renderer& inner;
    Kind kind;
    std::vector<std::uint32_t> screen;
};

inline void PrintTo(PresentedScreen::Kind kind, std::ostream* os)
{
    *os << (kind == PresentedScreen::Kind::Swaps ? "swaps" : "copies regions");
}

}  // namespace kite::testing
