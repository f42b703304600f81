/*
 * Checks the order in which transforms combine, their inverse, and the edges and bounds of
 * rectangles.
 */
#include <gtest/gtest.h>

#include "core/Geometry.h"

using namespace kite;

TEST(AffineTransform, ConcatAppliesTheRightHandSideFirst)
{
    AffineTransform move = AffineTransform::translation(10, 0);
    AffineTransform twice{2, 0, 0, 2, 0, 0};
    // Doubling gives (2, 2), then the move gives (12, 2); the other order would give (22, 2).
    Vec2 p = move.concat(twice).apply(Vec2(1, 1));
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 2);
    Vec2 back = move.concat(twice).inverse().apply(p);
    EXPECT_FLOAT_EQ(back.x, 1);
    EXPECT_FLOAT_EQ(back.y, 1);
}

TEST(Rect, EdgesAreInsideAndBoundsOfATransformedRectCoverIt)
{
    Rect r(0, 0, 10, 20);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    // A quarter turn: (x, y) -> (-y, x).
    AffineTransform quarter{0, 1, -1, 0, 0, 0};
    // The corner (10, 20) lands on (-20, 10), which sets both bounds checked below.
    Rect b = quarter.apply(r);
    EXPECT_FLOAT_EQ(b.getMinX(), -20);
    EXPECT_FLOAT_EQ(b.getMaxY(), 10);
}
