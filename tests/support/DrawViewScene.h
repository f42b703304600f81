#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "render/Renderer.h"
#include "scene/ColorLayer.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "system/Platform.h"

namespace kite::testing {

// A ring: a disc in a square picture, as the app's wheel has around it.
inline RefPtr<Texture> makeRing()
{
    Renderer* renderer = Platform::get() ? Platform::get()->getRenderer() : nullptr;
    if (!renderer) return nullptr;
    constexpr int side = 256;
    constexpr float middle = side / 2.0f;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - middle, static_cast<float>(y) + 0.5f - middle);
            if (d <= middle && d >= middle * 0.84f) {
                pixels[static_cast<std::size_t>(y) * side + x] = rgbaPixel(240, 240, 250, 255);
            }
        }
    }
    return renderer->createTexture(side, side, pixels.data());
}

// A cached disc of coloured wedges around the layer's origin in a ring,
// turned by the tests as a spin turns the app's wheel.
inline Layer* makeWheel(Texture* ring)
{
    Layer* wheel = Layer::create();
    wheel->setAnchorPoint({0, 0});
    constexpr int count = 12, segments = 8;
    constexpr float radius = 400;
    for (int i = 0; i < count; ++i) {
        std::vector<Vec2> points{{0, 0}};
        for (int s = 0; s <= segments; ++s) {
            const float a = (30.0f * static_cast<float>(i) + 30.0f * static_cast<float>(s) / segments) *
                            3.14159265f / 180.0f;
            points.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        DrawNode* wedge = DrawNode::create();
        const Color4F colour = i % 2 ? Color4F(0.9f, 0.8f, 0.1f, 1) : Color4F(0.1f, 0.4f, 0.9f, 1);
        wedge->drawPolygon(points.data(), static_cast<int>(points.size()), colour, 0, colour);
        wheel->addChild(wedge);
    }
    if (ring) {
        Sprite* outer = Sprite::create();
        outer->setTexture(ring);
        outer->setScale(2 * radius / static_cast<float>(ring->getWidth()));
        wheel->addChild(outer, 3);
    }
    wheel->setPosition(768, 1100);
    wheel->setRenderCacheEnabled(true);
    return wheel;
}

inline Label* makeLabel(const std::string& text, Vec2 at)
{
    Label* label = Label::createWithSystemFont(text, "Arial", 60);
    label->setPosition(at.x, at.y);
    return label;
}

// A screen as the app's draw view builds it: a background, a label and a
// translucent panel under the wheel, the wheel, and a label and a hub over it.
struct DrawView {
    // The scene, to be run by the caller (once the platform is there).
    void build()
    {
        ring = makeRing();
        scene = Scene::create();
        scene->addChild(ColorLayer::create(Color4B(40, 90, 60, 255), 1536, 2048));
        under = makeLabel("Drawn: 0", {400, 1800});
        scene->addChild(under);
        panel = ColorLayer::create(Color4B(200, 30, 30, 120), 900, 300);
        panel->setPosition(300, 300);
        scene->addChild(panel);
        wheel = makeWheel(ring.get());
        scene->addChild(wheel);
        over = makeLabel("Repeat: Yes", {1100, 1800});
        scene->addChild(over);
        hub = ColorLayer::create(Color4B(250, 250, 250, 200), 80, 80);
        hub->setPosition(728, 1060);
        scene->addChild(hub);
    }

    RefPtr<Texture> ring;
    // The cases change these.
    Scene* scene = nullptr;
    Label* under = nullptr;
    ColorLayer* panel = nullptr;
    Layer* wheel = nullptr;
    Label* over = nullptr;
    ColorLayer* hub = nullptr;
};

}  // namespace kite::testing
