#pragma once
#include <vector>

#include "scene/Node.h"

namespace kite {

// A node that draws filled polygons given in its own coordinates.
class DrawNode : public Node {
public:
    [[nodiscard]] static DrawNode* create(float defaultLineWidth = 2.0f);
    bool init() override;

    // A convex polygon, filled, with an optional border (width 0: none).
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor);
    void clear();

    [[nodiscard]] float getDefaultLineWidth() const { return defaultLineWidth; }
    [[nodiscard]] std::size_t getPolygonCount() const { return polygons.size(); }
    struct Polygon {
        std::vector<Vec2> vertices;
        Color4F fill;
        float borderWidth = 0;
        Color4F borderColor;
    };
    [[nodiscard]] const std::vector<Polygon>& getPolygons() const { return polygons; }

    void draw(const DrawContext& context) override;
    bool getDrawBounds(Rect& bounds) const override;
    bool getDrawBoundsIn(const AffineTransform& toTarget, Rect& bounds) const override;
    // The box of all vertices in the node's own coordinates, turned.
    bool getDrawBoxIn(const AffineTransform& toTarget, Rect& box) const override;

protected:
    DrawNode() = default;

private:
    float defaultLineWidth = 2.0f;
    std::vector<Polygon> polygons;
    // The vertices' box, and the widest border, once asked for (cleared
    // with the polygons' change).
    mutable Rect vertexBox;
    mutable float widestBorder = 0;
    mutable bool vertexBoxKnown = false;
};

}  // namespace kite
