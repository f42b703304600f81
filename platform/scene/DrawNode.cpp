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

// How far (in output pixels) a skipped vertex may lie from the chord that
// replaces it.
constexpr float chordTolerance = 0.05f;

// Whether every vertex strictly between `from` and `to` lies within the
// tolerance of the chord from one to the other. Along a convex polygon the
// distances to a chord rise and then fall, so the farthest vertex is found
// by bisection.
bool withinChord(const std::vector<Vec2>& points, int from, int to)
{
    if (to - from < 2) return true;
    const Vec2 a = points[static_cast<std::size_t>(from)];
    const Vec2 d = points[static_cast<std::size_t>(to)] - a;
    const float length = d.length();
    auto off = [&](int k) {
        const Vec2 v = points[static_cast<std::size_t>(k)] - a;
        return length > 0 ? std::fabs(d.x * v.y - d.y * v.x) / length : v.length();
    };
    int lo = from + 1, hi = to - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (off(mid) < off(mid + 1))
            lo = mid + 1;
        else
            hi = mid;
    }
    return off(lo) <= chordTolerance;
}

// How far a border's half width reaches through a transform: as far as
// either axis is stretched.
float borderStretch(const AffineTransform& t)
{
    return std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
}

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
    vertexBoxKnown = false;
    markContentDirty();
}

void DrawNode::clear()
{
    if (polygons.empty()) return;
    polygons.clear();
    vertexBoxKnown = false;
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
    const float stretch = borderStretch(toTarget);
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

bool DrawNode::getDrawBoxIn(const AffineTransform& toTarget, Rect& box) const
{
    if (polygons.empty()) return false;
    if (!vertexBoxKnown) {
        float x0 = polygons[0].vertices[0].x, x1 = x0, y0 = polygons[0].vertices[0].y, y1 = y0;
        widestBorder = 0;
        for (const Polygon& p : polygons) {
            widestBorder = std::max(widestBorder, p.borderWidth);
            for (const Vec2& v : p.vertices) {
                x0 = std::min(x0, v.x);
                x1 = std::max(x1, v.x);
                y0 = std::min(y0, v.y);
                y1 = std::max(y1, v.y);
            }
        }
        vertexBox = Rect(x0, y0, x1 - x0, y1 - y0);
        vertexBoxKnown = true;
    }
    // Each turned vertex lies in the turned box; a border reaches as far
    // past it as getDrawBoundsIn lets it.
    const float pad = widestBorder / 2 * borderStretch(toTarget);
    const Rect turned = toTarget.apply(vertexBox);
    box = Rect(turned.getMinX() - pad, turned.getMinY() - pad, turned.size.width + 2 * pad,
               turned.size.height + 2 * pad);
    return true;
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
    static std::vector<Vec2> points;
    vertices.clear();
    indices.clear();

    for (const Polygon& p : polygons) {
        const int n = static_cast<int>(p.vertices.size());
        const Color4B fill = tinted(p.fill, tint, shown);
        if (fill.a > 0) {
            // A fan from the first vertex fills a convex polygon. A vertex
            // that lies within a twentieth of a pixel of the chord past it
            // changes no pixel worth a triangle, so runs of such vertices are
            // skipped: a wedge's arc of 256 segments needs a few chords (one
            // on a 999-sector wheel, whose rim is three pixels), and each
            // long thin triangle costs a software renderer its whole box.
            const int base = static_cast<int>(vertices.size());
            points.resize(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = t.apply(p.vertices[i]);
            vertices.push_back({points[0], fill});
            vertices.push_back({points[1], fill});
            // From each kept vertex, the farthest one a chord may reach:
            // doubling steps, then bisection (a chord that holds also holds
            // when it ends earlier).
            for (int kept = 1; kept < n - 1;) {
                int good = kept + 1, step = 1;
                while (good + step < n && withinChord(points, kept, good + step)) {
                    good += step;
                    step *= 2;
                }
                int bad = std::min(good + step, n);
                while (bad - good > 1) {
                    const int mid = (good + bad) / 2;
                    if (withinChord(points, kept, mid))
                        good = mid;
                    else
                        bad = mid;
                }
                vertices.push_back({points[static_cast<std::size_t>(good)], fill});
                kept = good;
            }
            const int count = static_cast<int>(vertices.size()) - base;
            for (int i = 1; i + 1 < count; ++i) {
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
