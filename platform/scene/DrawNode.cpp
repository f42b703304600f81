#include "scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "render/Renderer.h"

namespace kite {

namespace {

Color4B tinted(const Color4F& c, const Color3B& tint, std::uint8_t opacity)
{
    Color4B b = toColor4B(c);
    return {static_cast<std::uint8_t>(b.r * tint.r / 255), static_cast<std::uint8_t>(b.g * tint.g / 255),
            static_cast<std::uint8_t>(b.b * tint.b / 255), static_cast<std::uint8_t>(b.a * opacity / 255)};
}

// Output pixels below which neighbouring fill vertices are merged.
constexpr float minVertexSpacing = 1.0f;

}  // namespace

DrawNode* DrawNode::create(float lineWidth)
{
    return createWith(new (std::nothrow) DrawNode(), [&](DrawNode& node) {
        node.defaultLineWidth = lineWidth;
        return node.init();
    });
}

bool DrawNode::init()
{
    return Node::init();
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor)
{
    if (!KITE_CHECK(vertices && count >= 3, "a polygon needs at least three vertices")) return;
    Polygon polygon;
    polygon.vertices.assign(vertices, vertices + count);
    polygon.fill = fill;
    polygon.borderWidth = std::max(0.0f, borderWidth);
    polygon.borderColor = borderColor;
    polygons.push_back(std::move(polygon));
    markContentDirty();
}

void DrawNode::clear()
{
    if (polygons.empty()) return;
    polygons.clear();
    markContentDirty();
}

bool DrawNode::getDrawBounds(Rect& bounds) const
{
    return getDrawBoundsIn(AffineTransform::identity(), bounds);
}

// The vertices themselves, turned: a wedge's turned box would reach far
// past the rim, and a render cache sized from it would be half empty.
bool DrawNode::getDrawBoundsIn(const AffineTransform& toTarget, Rect& bounds) const
{
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A border's half width, as far as the transform stretches it.
    const float stretch = std::max(std::hypot(toTarget.a, toTarget.b), std::hypot(toTarget.c, toTarget.d));
    for (const Polygon& p : polygons) {
        const float pad = p.borderWidth / 2 * stretch;
        for (const Vec2& v : p.vertices) {
            const Vec2 t = toTarget.apply(v);
            if (!any) {
                x0 = x1 = t.x;
                y0 = y1 = t.y;
                any = true;
            }
            x0 = std::min(x0, t.x - pad);
            x1 = std::max(x1, t.x + pad);
            y0 = std::min(y0, t.y - pad);
            y1 = std::max(y1, t.y + pad);
        }
    }
    if (any) bounds = Rect(x0, y0, x1 - x0, y1 - y0);
    return any;
}

void DrawNode::draw(const DrawContext& context)
{
    if (polygons.empty()) return;
    const std::uint8_t shown = getDisplayedOpacity();
    if (shown == 0) return;
    const Color3B tint = getDisplayedColor();
    const AffineTransform& t = context.nodeToPixels;

    // All polygons of the node go to the renderer in one batch; the buffers
    // are kept between frames.
    static std::vector<Vertex> vertices;
    static std::vector<int> indices;
    vertices.clear();
    indices.clear();

    for (const Polygon& p : polygons) {
        const int n = static_cast<int>(p.vertices.size());
        const Color4B fill = tinted(p.fill, tint, shown);
        if (fill.a > 0) {
            // A fan from the first vertex fills a convex polygon. Vertices
            // closer than a pixel to the last one kept add nothing visible but
            // cost a whole triangle each (a wedge of a 999-sector wheel has a
            // rim of about two pixels and 256 segments), so they are skipped;
            // the last vertex is always kept.
            const int base = static_cast<int>(vertices.size());
            for (int i = 0; i < n; ++i) {
                const Vec2 q = t.apply(p.vertices[i]);
                const bool keep = i < 2 || i == n - 1 ||
                                  (q - vertices.back().position).length() >= minVertexSpacing;
                if (keep) vertices.push_back({q, fill});
            }
            const int kept = static_cast<int>(vertices.size()) - base;
            for (int i = 1; i + 1 < kept; ++i) {
                indices.push_back(base);
                indices.push_back(base + i);
                indices.push_back(base + i + 1);
            }
        }
        if (p.borderWidth > 0) {
            const Color4B border = tinted(p.borderColor, tint, shown);
            if (border.a == 0) continue;
            // Each edge a band of the border width centred on it, stretched by
            // half the width at both ends so the corners close.
            const float half = p.borderWidth / 2;
            for (int i = 0; i < n; ++i) {
                const Vec2 a = p.vertices[i], b = p.vertices[(i + 1) % n];
                const Vec2 d = b - a;
                const float len = d.length();
                if (len <= 0) continue;
                const Vec2 u = d / len, nrm(-u.y, u.x);
                const Vec2 a2 = a - u * half, b2 = b + u * half;
                const int base = static_cast<int>(vertices.size());
                vertices.push_back({t.apply(a2 + nrm * half), border});
                vertices.push_back({t.apply(b2 + nrm * half), border});
                vertices.push_back({t.apply(b2 - nrm * half), border});
                vertices.push_back({t.apply(a2 - nrm * half), border});
                const int quad[6] = {0, 1, 2, 0, 2, 3};
                for (int q : quad) indices.push_back(base + q);
            }
        }
    }
    if (!indices.empty()) {
        context.renderer->drawTriangles(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                        static_cast<int>(indices.size()));
    }
}

}  // namespace kite
