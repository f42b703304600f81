/*
 * Checks how a node's anchor, position, rotation and scale combine into the transform to its
 * parent, and how transforms chain up to the world and back. A table of placements drives one
 * parameterised test. Another test calls a setter after the transform has been read and compares
 * the node with one that was never read before the change. The remaining tests nest nodes, turn a
 * bounding box and place a layer. The tests keep a Harness in scope while they create and use
 * nodes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "input/Touch.h"
#include "scene/Layer.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "testing/Harness.h"

namespace {

using kite::Node;
using kite::Vec2;

struct Placement {
    const char* name;
    Vec2 anchor;
    // True puts the anchor point at position; false puts the corner of the unturned, unscaled box
    // there. Rotation and scale pivot on the anchor either way.
    bool byAnchor;
    Vec2 position;
    float rotation;
    float scaleX, scaleY;
    Vec2 local;
    Vec2 expected;  // in the parent
};
// googletest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const Placement& c, std::ostream* os)
{
    *os << c.name;
}

class NodeTransform : public ::testing::TestWithParam<Placement> {
protected:
    kite::testing::Harness harness;
};

TEST_P(NodeTransform, PlacesLocalPointsInTheParent)
{
    const Placement& c = GetParam();
    Node* parent = Node::create();
    Node* node = Node::create();
    parent->addChild(node);
    node->setContentSize({100, 50});
    node->setAnchorPoint(c.anchor);
    node->setPositionByAnchor(c.byAnchor);
    node->setPosition(c.position);
    node->setRotation(c.rotation);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);

    // In scaledAboutAnchor the anchor lies at (50, 25), so local (100, 50) is (50, 25) away from
    // it. Scaling gives (100, 75), and adding the position (100, 100) gives (200, 175).
    const Vec2 inParent = node->getNodeToParentTransform().apply(c.local);
    EXPECT_NEAR(inParent.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(inParent.y, c.expected.y, 1e-3f);
    // The parent sits at the origin unturned: world and parent agree, and
    // converting back gives the local point again.
    const Vec2 back = node->convertToNodeSpace(node->convertToWorldSpace(c.local));
    EXPECT_NEAR(back.x, c.local.x, 1e-3f);
    EXPECT_NEAR(back.y, c.local.y, 1e-3f);
}

// Positive rotation is clockwise with y pointing up, so 90 degrees takes (x, y) to (y, -x). In
// byCornerTurnsAboutAnchor the corner at (10, 10) puts the anchor at (60, 35). The local origin is
// (-50, -25) from it, turns to (-25, 50) and lands on (35, 85).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        Placement{"cornerAnchor", {0, 0}, true, {10, 20}, 0, 1, 1, {100, 50}, {110, 70}},
        Placement{"centredAnchor", {0.5f, 0.5f}, true, {10, 20}, 0, 1, 1, {0, 0}, {-40, -5}},
        Placement{"clockwiseQuarter", {0, 0}, true, {0, 0}, 90, 1, 1, {1, 0}, {0, -1}},
        Placement{"clockwiseQuarterUp", {0, 0}, true, {0, 0}, 90, 1, 1, {0, 1}, {1, 0}},
        Placement{"counterClockwise", {0, 0}, true, {0, 0}, -90, 1, 1, {1, 0}, {0, 1}},
        Placement{"scaledAboutAnchor", {0.5f, 0.5f}, true, {100, 100}, 0, 2, 3, {100, 50}, {200, 175}},
        Placement{"turnedAndScaled", {0, 0}, true, {0, 0}, 30, 2, 2, {1, 0}, {1.7320508f, -1}},
        Placement{"byCorner", {0.5f, 0.5f}, false, {10, 10}, 0, 1, 1, {0, 0}, {10, 10}},
        Placement{"byCornerTurnsAboutAnchor", {0.5f, 0.5f}, false, {10, 10}, 90, 1, 1, {0, 0}, {35, 85}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The transform is computed when first read and kept; every setter that
// moves the node must make the next read compute it again.
TEST(NodeTransformCache, EachSetterAfterAReadMovesTheNode)
{
    kite::testing::Harness harness;
    struct Setter {
        const char* name;
        std::function<void(Node*)> set;
    };
    // The values must differ from what placed() sets up, or the ASSERT_NE below fails.
    const std::vector<Setter> setters = {
        {"position", [](Node* n) { n->setPosition({30, 40}); }},
        {"anchor", [](Node* n) { n->setAnchorPoint({0.2f, 0.7f}); }},
        {"placed by corner", [](Node* n) { n->setPositionByAnchor(false); }},
        {"rotation", [](Node* n) { n->setRotation(30); }},
        {"scale", [](Node* n) { n->setScale(2); }},
        {"scale x", [](Node* n) { n->setScaleX(3); }},
        {"scale y", [](Node* n) { n->setScaleY(0.5f); }},
        {"content size", [](Node* n) { n->setContentSize({40, 80}); }},
    };
    auto placed = [] {
        Node* node = Node::create();
        node->setContentSize({100, 50});
        // The anchor must not be zero here: its offset is a fraction of the content size, so with
        // a (0, 0) anchor changing the size would leave the transform as it was.
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition({10, 20});
        node->setRotation(10);
        return node;
    };
    // Kept away from the anchor at (50, 25), a point that lands on the position whatever the
    // rotation or scale.
    const Vec2 probe(7, 3);
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        Node* read = placed();
        // This read makes the node keep a transform, which the setter then has to invalidate.
        const Vec2 before = read->getNodeToParentTransform().apply(probe);
        s.set(read);
        // Gets the same setter without an earlier read, so its transform cannot be a stale one.
        Node* fresh = placed();
        s.set(fresh);
        const Vec2 expected = fresh->getNodeToParentTransform().apply(probe);
        ASSERT_NE(expected, before) << "the setter changes the transform";
        const Vec2 after = read->getNodeToParentTransform().apply(probe);
        EXPECT_NEAR(after.x, expected.x, 1e-4f);
        EXPECT_NEAR(after.y, expected.y, 1e-4f);
    }
}

TEST(NodeWorld, NestedParentsComposeAndInvert)
{
    kite::testing::Harness harness;
    Node* root = Node::create();
    Node* turned = Node::create();
    Node* leaf = Node::create();
    root->addChild(turned);
    turned->addChild(leaf);
    root->setScale(2);
    turned->setPosition(100, 0);
    turned->setRotation(90);
    leaf->setPosition(10, 0);

    // (10, 0) in the turned parent points down, then everything doubles.
    const Vec2 world = leaf->convertToWorldSpace({0, 0});
    // The leaf's (10, 0) turns to (0, -10), moves to (100, -10) and doubles to (200, -20).
    EXPECT_NEAR(world.x, 200, 1e-3f);
    EXPECT_NEAR(world.y, -20, 1e-3f);
    // The inverse undoes the steps from the root down: (200, -40) halves to (100, -20), less the
    // position is (0, -20), turns back to (20, 0), and less the leaf's position is (10, 0).
    const Vec2 local = leaf->convertToNodeSpace({200, -40});
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);

    kite::RefPtr<kite::Touch> touch = kite::Touch::create(0, {200, -20});
    const Vec2 touched = leaf->convertTouchToNodeSpace(touch);
    EXPECT_NEAR(touched.x, 0, 1e-3f);
    EXPECT_NEAR(touched.y, 0, 1e-3f);

    // Moving an ancestor moves the world position of its descendants.
    root->setPosition(5, 5);
    // A node's position is applied after its own scale, so the root's 5 is not doubled: 200 + 5.
    EXPECT_NEAR(leaf->convertToWorldSpace({0, 0}).x, 205, 1e-3f);
}

TEST(NodeWorld, BoundingBoxCoversTheTurnedContent)
{
    kite::testing::Harness harness;
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setRotation(90);
    // The corners (100, 0), (0, 50) and (100, 50) turn to (0, -100), (50, 0) and (50, -100), so
    // the box is 50 wide and 100 high and lies below the origin.
    const kite::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 1e-3f);
    EXPECT_NEAR(box.getMaxX(), 50, 1e-3f);
    EXPECT_NEAR(box.getMinY(), -100, 1e-3f);
    EXPECT_NEAR(box.getMaxY(), 0, 1e-3f);
}

TEST(NodeWorld, LayerIsPlacedByItsCornerAndFillsTheDesignArea)
{
    kite::testing::Harness harness;
    kite::Scene* scene = kite::Scene::create();
    harness.runScene(scene);
    kite::Layer* layer = kite::Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), kite::Size(1536, 2048));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    layer->setPosition(100, 200);
    // The anchor is centred, yet the position names the corner, because a layer starts out placed
    // by its corner.
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(100, 200));
    layer->setPositionByAnchor(true);
    // The same position now names the centre, so the corner moves back by half of 1536 by 2048.
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(100 - 768, 200 - 1024));
}

}  // namespace
