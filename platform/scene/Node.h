#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/Ref.h"
#include "core/RefPtr.h"

namespace kite {

class Action;
class Renderer;
class Texture;
class Touch;

// What a node needs to draw itself: the renderer and the transform from the
// node's own coordinates (design units, y up) to output pixels.
struct DrawContext {
    Renderer* renderer = nullptr;
    AffineTransform nodeToPixels;
};

// The base of everything in the display tree.
//
// Children are drawn sorted by (local z-order, order of arrival); a child
// drawn later is on top and is asked first for touches. Rotation is in
// degrees, positive clockwise on screen. Position is where the anchor point
// lies in the parent, unless `setPositionByAnchor(false)` (layers), when it is
// where the lower-left corner lies.
class Node : public Ref {
public:
    static constexpr int InvalidTag = -1;

    [[nodiscard]] static Node* create();
    virtual bool init();

    // --- tree -------------------------------------------------------------
    // Adding a child that already has a parent, or changing a child list
    // while it is being walked (drawn, entered, exited), logs and does nothing.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // `cleanup` stops the child's actions and schedules (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    void removeFromParent();
    Node* getChildByTag(int tag) const;
    // Children in order of arrival (not draw order).
    [[nodiscard]] const std::vector<Node*>& getChildren() const { return children; }
    // Children in draw order: sorted stably by local z-order.
    std::vector<Node*> getSortedChildren() const;
    // The same, without a copy; valid until the child list changes.
    const std::vector<Node*>& sortedChildren() const;
    [[nodiscard]] std::size_t getChildrenCount() const { return children.size(); }
    [[nodiscard]] Node* getParent() const { return parent; }
    // Changes a child's z-order; its order of arrival stays.
    void reorderChild(Node* child, int localZOrder);
    // Whether the child list is being walked right now (changes are refused).
    [[nodiscard]] bool isWalkingChildren() const { return walking > 0; }

    [[nodiscard]] int getTag() const { return tag; }
    void setTag(int value) { tag = value; }
    [[nodiscard]] int getLocalZOrder() const { return localZOrder; }
    void setLocalZOrder(int z);
    [[nodiscard]] const std::string& getName() const { return name; }
    void setName(const std::string& value) { name = value; }

    // --- transform --------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position; }
    [[nodiscard]] float getPositionX() const { return position.x; }
    [[nodiscard]] float getPositionY() const { return position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position.y)); }
    void setPositionY(float y) { setPosition(Vec2(position.x, y)); }
    // Normalised: (0, 0) lower-left, (1, 1) upper-right of the content.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // true (the default for nodes): the position places the anchor point.
    // false (the default for layers): the position places the lower-left corner.
    void setPositionByAnchor(bool value);
    [[nodiscard]] bool isPositionedByAnchor() const { return positionByAnchor; }
    virtual void setRotation(float degrees);
    [[nodiscard]] float getRotation() const { return rotation; }
    virtual void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    [[nodiscard]] float getScale() const { return scaleX; }
    [[nodiscard]] float getScaleX() const { return scaleX; }
    [[nodiscard]] float getScaleY() const { return scaleY; }
    virtual void setContentSize(const Size& size);
    [[nodiscard]] const Size& getContentSize() const { return contentSize; }
    virtual void setVisible(bool value);
    [[nodiscard]] bool isVisible() const { return visible; }

    // Input follows what the user can see. A node that clips what its
    // descendants draw (a scroll view, to its view) answers false outside the
    // clip; isInputVisibleAt asks every ancestor. This is the one clipping
    // test for input: the dispatcher offers touches and wheel events only
    // where it passes, and widgets check their hit areas with it.
    virtual bool letsDescendantsTakeInputAt(const Vec2&) const { return true; }
    bool isInputVisibleAt(const Vec2& worldPoint) const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;

    // --- colour and opacity -----------------------------------------------
    // A node whose cascade is enabled passes its displayed opacity (colour) on
    // to its children: their displayed values are their own multiplied by it.
    // Without cascade the children display their own values.
    virtual void setOpacity(std::uint8_t value);
    std::uint8_t getOpacity() const { return opacity; }
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& value);
    const Color3B& getColor() const { return color; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool value);
    [[nodiscard]] bool isCascadeOpacityEnabled() const { return cascadeOpacity; }
    void setCascadeColorEnabled(bool value);
    [[nodiscard]] bool isCascadeColorEnabled() const { return cascadeColor; }

    // --- lifecycle --------------------------------------------------------
    // onEnter runs when the node (or an ancestor) joins the running scene,
    // onExit when it leaves; both recurse into the children. Overrides must
    // call the base version.
    virtual void onEnter();
    virtual void onExit();
    [[nodiscard]] bool isRunning() const { return running; }
    // Stops the node's actions and schedules, and those of its subtree.
    virtual void cleanup();

    // --- per-frame scheduling ---------------------------------------------
    using UpdateFunction = std::function<void(float)>;
    // Calls `fn(frameSeconds)` every frame while the node is running, under a
    // key; scheduling a key again replaces its function.
    void schedule(const std::string& key, UpdateFunction fn);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- actions ----------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    std::size_t getNumberOfRunningActions() const;

    // --- drawing ----------------------------------------------------------
    // Draws this node and its subtree. `parentToPixels` maps the parent's
    // coordinates to output pixels.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToPixels);
    // Draws this node's own content (not its children).
    virtual void draw(const DrawContext& context);
    // A render cache above holds this node's drawing now, until it draws
    // again (what the node draws from it may let go of till then).
    virtual void onDrawnIntoCache() {}
    // The rectangle this node's own content covers, in its own coordinates;
    // false when it draws nothing of its own. The render cache sizes its
    // texture from these.
    virtual bool getDrawBounds(Rect& bounds) const;
    // The same as drawn through `toTarget`: the upright rectangle there that
    // holds it (a turned polygon's own vertices hold tighter than its box).
    virtual bool getDrawBoundsIn(const AffineTransform& toTarget, Rect& bounds) const;
    // A box that holds what getDrawBoundsIn gives, maybe larger, and is
    // found faster: culling tries it first. The same by default.
    virtual bool getDrawBoxIn(const AffineTransform& toTarget, Rect& box) const
    {
        return getDrawBoundsIn(toTarget, box);
    }
    // What the whole visible subtree draws, in this node's coordinates.
    bool getSubtreeDrawBounds(Rect& bounds) const;
    // What the visible subtree covers in output pixels when drawn with
    // `nodeToPixels` (a cached subtree: its picture, without a walk).
    bool getSubtreePixelBounds(const AffineTransform& nodeToPixels, Rect& pixels) const;

    // Draws the subtree once into a cached texture and, until something in the
    // subtree changes, draws that texture instead (rotated, moved, faded as the
    // node is). The wheel relies on it: drawing 999 wedges every frame is far
    // too slow.
    void setRenderCacheEnabled(bool value);
    [[nodiscard]] bool isRenderCacheEnabled() const { return renderCache; }
    // Marks this node's content as changed: the nearest cached ancestor redraws.
    void markContentDirty();
    // How often the cached texture has been drawn anew (tests and benchmarks).
    unsigned long getRenderCacheRedraws() const { return cacheRedraws; }
    // The same, over every node (the director frees memory after them).
    static unsigned long getAllRenderCacheRedraws();
    // Once a render cache is drawn, nothing under it is drawn again until the
    // cache is: each node under it drops what it keeps only for drawing
    // (textures of text), to make it again when next drawn. A wheel's 999
    // labels would otherwise hold two textures each for nothing.
    virtual void releaseDrawingResources() {}
    // Before a render cache draws its subtree: makes what drawing will need
    // (a label's texture), so the renderer may share one texture among them.
    virtual void prepareDrawing(const DrawContext&) {}

    // Grows whenever any node anywhere changes how it looks or where it is;
    // the director skips drawing frames in which it stayed the same.
    static unsigned long getChangeCount();
    // The change count when this node itself last changed (where it is, how
    // it looks, its children's order or a removed child), and when anything
    // in its subtree did. The director tells from them which part of a frame
    // can be kept from the last one.
    unsigned long getOwnChangeStamp() const { return ownChange; }
    unsigned long getSubtreeChangeStamp() const { return subtreeChange; }

    // Draws only a stretch of `root`'s drawing: from where `from` starts
    // (null: the beginning) up to where `to` starts (null: the end). Neither
    // may lie inside a render-cached subtree. The director draws what lies
    // under a node that changes every frame once, and the rest each frame.
    static void visitSpan(Node* root, Renderer& renderer, const AffineTransform& parentToPixels,
                          const Node* from, const Node* to);

protected:
    Node();
    ~Node() override;

    // Called when the displayed colour or opacity has changed.
    virtual void updateDisplayedColorAndOpacity();

private:
    friend class NodeInternals;
    void invalidateTransform();
    void dirtyCacheUpwards();
    // Stamps this node (and its ancestors' subtrees) with a new change.
    void stampChange();
    void dirtyCachesFrom(Node* first);
    // Whether drawing should skip this node's own content (a span is drawn
    // and this node lies outside it).
    static bool outsideSpan();
    // With `within`, children whose pictures lie outside that rectangle of
    // the target are passed over.
    void visitChildren(Renderer& renderer, const AffineTransform& toPixels, const Rect* within = nullptr);
    void visitCached(Renderer& renderer, const AffineTransform& toPixels);
    // onDrawnIntoCache for the subtree below `node`, down to any cache in it.
    static void tellDrawnIntoCache(Node& node);
    // Draws the part of the cached picture the target shows that is not
    // drawn yet.
    void extendCache(Renderer& renderer, const AffineTransform& toPixels);
    static void releaseDrawingResourcesBelow(Node* node);
    // With `within`, children whose pictures lie outside it are passed over.
    static void prepareDrawingBelow(Node* node, Renderer& renderer, const AffineTransform& toPixels,
                                    const Rect* within = nullptr);
    // Whether nothing of this subtree, drawn with its parent at
    // `parentToPixels`, comes within these pixels.
    bool liesOutside(const AffineTransform& parentToPixels, const Rect& pixels) const;
    void collectDrawBounds(const AffineTransform& toRoot, Rect& bounds, bool& any) const;
    void collectPixelBounds(const AffineTransform& toPixels, Rect& pixels, bool& any) const;
    void measureCacheReach(Renderer& renderer);
    void detachChild(Node* child, bool cleanup);
    bool refuseWhileWalking(const char* what) const;

    Node* parent = nullptr;
    std::vector<Node*> children;  // each holds one reference
    mutable std::vector<Node*> sorted;
    mutable bool sortDirty = false;
    int tag = InvalidTag;
    int localZOrder = 0;
    unsigned long arrivalOrder = 0;
    std::string name;

    Vec2 position;
    Vec2 anchorPoint;
    bool positionByAnchor = true;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    Size contentSize;
    bool visible = true;

    std::uint8_t opacity = 255;
    Color3B color;
    bool cascadeOpacity = false;
    bool cascadeColor = false;

    bool running = false;
    int walking = 0;  // > 0 while the child list is being walked

    mutable bool transformDirty = true;
    mutable AffineTransform transformCache;

    bool renderCache = false;
    bool cacheDirty = true;
    RefPtr<Texture> cacheTexture;
    float cachePixelScale = 0;  // output pixels per unit of this node the cache was drawn at
    Rect cacheRect;             // what the texture covers, in this node's coordinates
    // How far the cached picture's drawn pixels reach from this node's
    // origin, in its units (< 0: not measured yet). A turning wheel changes
    // only the disc it reaches.
    float cacheReach = -1;
    // The rectangle of the texture (in its pixels) drawn so far: only what
    // the target shows is drawn, the rest when it comes into view (a wheel
    // sliding in shows its top first).
    int cacheDoneX0 = 0, cacheDoneY0 = 0, cacheDoneX1 = 0, cacheDoneY1 = 0;
    bool cacheTold = false;  // the subtree heard onDrawnIntoCache since the cache was last cleared
    unsigned long cacheRedraws = 0;

    unsigned long ownChange = 0;
    unsigned long subtreeChange = 0;
};

}  // namespace kite
