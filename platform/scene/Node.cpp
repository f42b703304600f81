// Node: the display tree's element. Children in a stable draw order, a lazily
// computed transform, cascading colour and opacity, enter and exit, per-node
// schedules and actions, and the render cache a subtree may draw through.
//
// Sections: tree; transform; colour and opacity; lifecycle; scheduling;
// actions; drawing.

#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "action/Action.h"
#include "action/ActionManager.h"
#include "action/Scheduler.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/Touch.h"
#include "render/Renderer.h"
#include "system/Director.h"

namespace kite {

namespace {

// Order of arrival across the whole process: a child added later sorts after
// every earlier child of the same z-order, wherever it came from.
unsigned long nextArrival = 0;

unsigned long changes = 0;
unsigned long allCacheRedraws = 0;

// The stretch of the drawing Node::visitSpan draws.
struct Span {
    bool active = false;
    const Node* from = nullptr;
    const Node* to = nullptr;
    bool drawing = false;  // between `from` and `to`
    bool done = false;     // `to` reached: nothing more is drawn
    // `from`, `to` and their ancestors: the nodes the walk must enter.
    std::vector<const Node*> path;
    bool leadsToAnEnd(const Node* node) const { return std::find(path.begin(), path.end(), node) != path.end(); }
};
Span span;

constexpr float degreesToRadians = 3.14159265358979323846f / 180.0f;

// The length of the image of a unit x vector: output pixels per node unit.
float pixelScaleOf(const AffineTransform& t)
{
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

// The most a transform lengthens any vector (its largest singular value).
float largestStretchOf(const AffineTransform& t)
{
    const float sum = t.a * t.a + t.b * t.b + t.c * t.c + t.d * t.d;
    const float det = t.a * t.d - t.b * t.c;
    return std::sqrt((sum + std::sqrt(std::max(0.0f, sum * sum - 4 * det * det))) / 2);
}

}  // namespace

Node* Node::create()
{
    return createWithInit(new (std::nothrow) Node());
}

Node::Node() = default;

Node::~Node()
{
    // The dispatcher, the action manager and the scheduler keep raw pointers
    // to their nodes: they must forget this one before it goes.
    Director* director = Director::getInstance();
    if (EventDispatcher* dispatcher = director->getEventDispatcher())
        dispatcher->removeListenersForNode(this);
    if (ActionManager* actions = director->getActionManager()) actions->removeAllActionsFromTarget(this);
    if (Scheduler* scheduler = director->getScheduler()) scheduler->unscheduleAllForTarget(this);

    std::vector<Node*> old;
    old.swap(children);
    for (Node* child : old) {
        child->parent = nullptr;
        child->release();
    }
}

bool Node::init()
{
    return true;
}

// --- tree -------------------------------------------------------------------

bool Node::refuseWhileWalking(const char* what) const
{
    if (walking > 0) {
        KITE_LOG_WARNING(
            "Node: %s refused: the child list is being walked (drawn, entered or exited); "
            "make the change from an action, a schedule or an event handler instead",
            what);
        return true;
    }
    return false;
}

void Node::addChild(Node* child)
{
    addChild(child, child ? child->localZOrder : 0, child ? child->tag : InvalidTag);
}

void Node::addChild(Node* child, int z)
{
    addChild(child, z, child ? child->tag : InvalidTag);
}

void Node::addChild(Node* child, int z, int childTag)
{
    if (!KITE_CHECK(child, "pass a node to addChild, not null")) return;
    if (!KITE_CHECK(!child->parent, "remove the child from its parent before adding it elsewhere")) return;
    if (!KITE_CHECK(child != this, "a node cannot be its own child")) return;
    for (Node* p = parent; p; p = p->parent) {
        if (!KITE_CHECK(p != child, "a node cannot be added below itself")) return;
    }
    if (refuseWhileWalking("addChild")) return;

    child->retain();
    children.push_back(child);
    child->parent = this;
    child->localZOrder = z;
    child->tag = childTag;
    child->arrivalOrder = ++nextArrival;
    // The new child is stamped as changed; this node's own stamp stays, so
    // a child added over a layer the director keeps does not undo it.
    child->invalidateTransform();
    sortDirty = true;
    dirtyCachesFrom(this);

    if (running) child->onEnter();
}

void Node::detachChild(Node* child, bool doCleanup)
{
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return;
    // Exit first, while the child still sits in the tree, as a removed view
    // expects (its onExit may still look at its parent).
    if (child->running) child->onExit();
    if (doCleanup) child->cleanup();
    it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return;
    children.erase(it);
    child->parent = nullptr;
    sortDirty = true;
    dirtyCacheUpwards();
    child->release();
}

void Node::removeChild(Node* child, bool doCleanup)
{
    if (!KITE_CHECK(child, "pass a node to removeChild, not null")) return;
    if (!KITE_CHECK(child->parent == this, "removeChild takes a child of this node")) return;
    if (refuseWhileWalking("removeChild")) return;
    detachChild(child, doCleanup);
}

void Node::removeChildByTag(int childTag, bool doCleanup)
{
    if (Node* child = getChildByTag(childTag)) removeChild(child, doCleanup);
}

void Node::removeAllChildren()
{
    if (refuseWhileWalking("removeAllChildren")) return;
    // Take the list first: an exiting child may not change it under us, and
    // the nodes released here may autorelease others.
    std::vector<Node*> old = children;
    for (Node* child : old) child->retain();
    for (Node* child : old) {
        if (child->parent == this) detachChild(child, true);
        child->release();
    }
}

void Node::removeFromParent()
{
    if (parent) parent->removeChild(this, true);
}

Node* Node::getChildByTag(int childTag) const
{
    if (childTag == InvalidTag) return nullptr;
    for (Node* child : children)
        if (child->tag == childTag) return child;
    return nullptr;
}

const std::vector<Node*>& Node::sortedChildren() const
{
    if (sortDirty || sorted.size() != children.size()) {
        sorted = children;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Node* l, const Node* r) {
            if (l->localZOrder != r->localZOrder) return l->localZOrder < r->localZOrder;
            return l->arrivalOrder < r->arrivalOrder;
        });
        sortDirty = false;
    }
    return sorted;
}

std::vector<Node*> Node::getSortedChildren() const
{
    return sortedChildren();
}

void Node::reorderChild(Node* child, int z)
{
    if (!KITE_CHECK(child && child->parent == this, "reorderChild takes a child of this node")) return;
    child->setLocalZOrder(z);
}

void Node::setLocalZOrder(int z)
{
    if (z == localZOrder) return;
    if (parent && parent->refuseWhileWalking("setLocalZOrder")) return;
    localZOrder = z;
    if (parent) {
        parent->sortDirty = true;
        parent->dirtyCacheUpwards();
    }
}

// --- transform --------------------------------------------------------------

unsigned long Node::getChangeCount()
{
    return changes;
}

unsigned long Node::getAllRenderCacheRedraws()
{
    return allCacheRedraws;
}

void Node::invalidateTransform()
{
    transformDirty = true;
    stampChange();
    // What this node's ancestors have cached shows this node where it was.
    dirtyCachesFrom(parent);
}

void Node::stampChange()
{
    ownChange = ++changes;
    for (Node* n = this; n; n = n->parent) n->subtreeChange = changes;
}

void Node::dirtyCachesFrom(Node* first)
{
    for (Node* n = first; n; n = n->parent) {
        if (n->renderCache) n->cacheDirty = true;
    }
}

void Node::setPosition(const Vec2& p)
{
    if (p == position) return;
    position = p;
    invalidateTransform();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (anchor == anchorPoint) return;
    anchorPoint = anchor;
    invalidateTransform();
}

Vec2 Node::getAnchorPointInPoints() const
{
    return {anchorPoint.x * contentSize.width, anchorPoint.y * contentSize.height};
}

void Node::setPositionByAnchor(bool value)
{
    if (value == positionByAnchor) return;
    positionByAnchor = value;
    invalidateTransform();
}

void Node::setRotation(float degrees)
{
    if (degrees == rotation) return;
    rotation = degrees;
    invalidateTransform();
}

void Node::setScale(float s)
{
    if (s == scaleX && s == scaleY) return;
    scaleX = scaleY = s;
    invalidateTransform();
}

void Node::setScaleX(float s)
{
    if (s == scaleX) return;
    scaleX = s;
    invalidateTransform();
}

void Node::setScaleY(float s)
{
    if (s == scaleY) return;
    scaleY = s;
    invalidateTransform();
}

void Node::setContentSize(const Size& size)
{
    if (size == contentSize) return;
    contentSize = size;
    invalidateTransform();
    dirtyCacheUpwards();
}

bool Node::isInputVisibleAt(const Vec2& worldPoint) const
{
    for (const Node* p = parent; p; p = p->parent) {
        if (!p->letsDescendantsTakeInputAt(worldPoint)) return false;
    }
    return true;
}

void Node::setVisible(bool value)
{
    if (value == visible) return;
    visible = value;
    stampChange();
    dirtyCachesFrom(parent);
}

AffineTransform Node::getNodeToParentTransform() const
{
    if (!transformDirty) return transformCache;

    // Rotation and scale pivot about the anchor point. A node placed by its
    // anchor has the anchor at `position`; one placed by its lower-left
    // corner (a layer) has that corner there before it turns.
    const Vec2 pivot = getAnchorPointInPoints();
    const Vec2 at = positionByAnchor ? position : position + pivot;

    // y is up, and a positive rotation turns clockwise on screen.
    const float r = rotation * degreesToRadians;
    const float cs = rotation == 0 ? 1.0f : std::cos(r);
    const float sn = rotation == 0 ? 0.0f : std::sin(r);
    AffineTransform t;
    t.a = cs * scaleX;
    t.b = -sn * scaleX;
    t.c = sn * scaleY;
    t.d = cs * scaleY;
    t.tx = at.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = at.y - (t.b * pivot.x + t.d * pivot.y);

    transformCache = t;
    transformDirty = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent; p; p = p->parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    if (!KITE_CHECK(touch, "pass the touch a handler received")) return {};
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize.width, contentSize.height));
}

// --- colour and opacity -------------------------------------------------------

void Node::setOpacity(std::uint8_t value)
{
    if (value == opacity) return;
    opacity = value;
    updateDisplayedColorAndOpacity();
}

std::uint8_t Node::getDisplayedOpacity() const
{
    if (!parent || !parent->cascadeOpacity) return opacity;
    return static_cast<std::uint8_t>(opacity * parent->getDisplayedOpacity() / 255);
}

void Node::setColor(const Color3B& value)
{
    if (value == color) return;
    color = value;
    updateDisplayedColorAndOpacity();
}

Color3B Node::getDisplayedColor() const
{
    if (!parent || !parent->cascadeColor) return color;
    const Color3B p = parent->getDisplayedColor();
    return {static_cast<std::uint8_t>(color.r * p.r / 255), static_cast<std::uint8_t>(color.g * p.g / 255),
            static_cast<std::uint8_t>(color.b * p.b / 255)};
}

void Node::setCascadeOpacityEnabled(bool value)
{
    if (value == cascadeOpacity) return;
    cascadeOpacity = value;
    updateDisplayedColorAndOpacity();
}

void Node::setCascadeColorEnabled(bool value)
{
    if (value == cascadeColor) return;
    cascadeColor = value;
    updateDisplayedColorAndOpacity();
}

void Node::updateDisplayedColorAndOpacity()
{
    // Displayed values are computed when asked; what is cached of them is
    // the picture in a render cache, which must be drawn again.
    dirtyCacheUpwards();
    if (cascadeColor || cascadeOpacity) {
        for (Node* child : children) child->updateDisplayedColorAndOpacity();
    }
}

// --- lifecycle ----------------------------------------------------------------

// The scheduler and the action manager skip nodes that are not running, so
// a node's schedules and actions stand still off stage and go on where they
// stood when it enters again.
void Node::onEnter()
{
    running = true;
    ++walking;
    for (Node* child : children) child->onEnter();
    --walking;
}

void Node::onExit()
{
    ++walking;
    for (Node* child : children) child->onExit();
    --walking;
    running = false;
    // Off stage nothing is drawn: what is kept only for drawing is made
    // again if the node comes back.
    releaseDrawingResources();
    if (cacheTexture) {
        cacheTexture = nullptr;
        cacheDirty = true;
    }
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    ++walking;
    for (Node* child : children) child->cleanup();
    --walking;
}

// --- scheduling -----------------------------------------------------------------

void Node::schedule(const std::string& key, UpdateFunction fn)
{
    if (!KITE_CHECK(fn, "schedule a function, not an empty one")) return;
    Director::getInstance()->getScheduler()->schedule(this, key, std::move(fn));
}

void Node::unschedule(const std::string& key)
{
    Director::getInstance()->getScheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const
{
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks()
{
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

// --- actions --------------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    if (!KITE_CHECK(action, "pass an action to runAction, not null")) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions()
{
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    if (!action) return;
    Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int actionTag)
{
    Director::getInstance()->getActionManager()->removeActionByTag(actionTag, this);
}

std::size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- drawing --------------------------------------------------------------------

void Node::draw(const DrawContext&) {}

bool Node::getDrawBounds(Rect&) const
{
    return false;
}

bool Node::getDrawBoundsIn(const AffineTransform& toTarget, Rect& bounds) const
{
    Rect own;
    if (!getDrawBounds(own)) return false;
    bounds = toTarget.apply(own);
    return true;
}

bool Node::outsideSpan()
{
    return span.active && !span.drawing;
}

void Node::visitSpan(Node* root, Renderer& renderer, const AffineTransform& parentToPixels, const Node* from,
                     const Node* to)
{
    if (!root) return;
    Span spanned;
    spanned.active = true;
    spanned.from = from;
    spanned.to = to;
    spanned.drawing = from == nullptr;
    for (const Node* n = from; n; n = n->parent) spanned.path.push_back(n);
    for (const Node* n = to; n; n = n->parent) spanned.path.push_back(n);
    span = std::move(spanned);
    root->visit(renderer, parentToPixels);
    span = Span();
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToPixels)
{
    if (span.active) {
        // The ends count where they stand in the drawing, seen or not.
        if (span.done) return;
        if (this == span.to) {
            span.done = true;
            span.drawing = false;
            return;
        }
        if (this == span.from) span.drawing = true;
        else if (!span.drawing && !span.leadsToAnEnd(this)) return;
    }
    if (!visible) return;
    const AffineTransform toPixels = parentToPixels.concat(getNodeToParentTransform());
    if (renderCache && !outsideSpan()) {
        visitCached(renderer, toPixels);
        return;
    }
    visitChildren(renderer, toPixels);
}

bool Node::liesOutside(const AffineTransform& parentToPixels, const Rect& pixels) const
{
    const AffineTransform toPixels = parentToPixels.concat(getNodeToParentTransform());
    // Two pixels of slack for filtering at the picture's edges.
    auto slack = [](const Rect& r) {
        return Rect(r.getMinX() - 2, r.getMinY() - 2, r.size.width + 4, r.size.height + 4);
    };
    // A node without children (a wheel's wedge: hundreds of vertices) is
    // tried with its quick box first; of a part of a picture drawn, most lie
    // wholly outside or wholly inside it.
    if (children.empty() && visible && !renderCache) {
        Rect box;
        if (!getDrawBoxIn(toPixels, box)) return true;
        const Rect near = slack(box);
        if (!near.intersectsRect(pixels)) return true;
        if (pixels.containsRect(near)) return false;
    }
    Rect drawn;
    if (!getSubtreePixelBounds(toPixels, drawn)) return true;
    return !slack(drawn).intersectsRect(pixels);
}

void Node::visitChildren(Renderer& renderer, const AffineTransform& toPixels, const Rect* within)
{
    auto visitChild = [&](Node* child) {
        if (within && child->visible && child->liesOutside(toPixels, *within)) return;
        child->visit(renderer, toPixels);
    };
    // Children below zero draw under the node's own content, the rest over it.
    const std::vector<Node*>& order = sortedChildren();
    ++walking;
    std::size_t i = 0;
    for (; i < order.size() && order[i]->localZOrder < 0; ++i) visitChild(order[i]);
    if (!outsideSpan()) draw(DrawContext{&renderer, toPixels});
    for (; i < order.size(); ++i) visitChild(order[i]);
    --walking;
}

void Node::collectDrawBounds(const AffineTransform& toRoot, Rect& bounds, bool& any) const
{
    Rect r;
    if (getDrawBoundsIn(toRoot, r)) {
        bounds = any ? bounds.unionWith(r) : r;
        any = true;
    }
    for (const Node* child : children) {
        if (!child->visible) continue;
        child->collectDrawBounds(toRoot.concat(child->getNodeToParentTransform()), bounds, any);
    }
}

bool Node::getSubtreeDrawBounds(Rect& bounds) const
{
    bool any = false;
    collectDrawBounds(AffineTransform::identity(), bounds, any);
    return any;
}

void Node::collectPixelBounds(const AffineTransform& toPixels, Rect& pixels, bool& any) const
{
    if (!visible) return;
    auto add = [&](const Rect& r) {
        pixels = any ? pixels.unionWith(r) : r;
        any = true;
    };
    if (renderCache && cacheTexture && !cacheDirty) {
        Rect picture = toPixels.apply(cacheRect);
        if (cacheReach >= 0) {
            // Turned, the picture's box grows (by up to 41% for a square);
            // what it shows stays within the disc it reaches.
            const Vec2 origin = toPixels.apply(Vec2(0, 0));
            const float r = cacheReach * largestStretchOf(toPixels) + 1;
            picture = picture.intersection(Rect(origin.x - r, origin.y - r, 2 * r, 2 * r));
        }
        add(picture);
        return;
    }
    Rect own;
    if (getDrawBoundsIn(toPixels, own)) add(own);
    for (const Node* child : children) child->collectPixelBounds(toPixels.concat(child->getNodeToParentTransform()), pixels, any);
}

bool Node::getSubtreePixelBounds(const AffineTransform& nodeToPixels, Rect& pixels) const
{
    bool any = false;
    collectPixelBounds(nodeToPixels, pixels, any);
    return any;
}

void Node::releaseDrawingResourcesBelow(Node* node)
{
    for (Node* child : node->children) {
        child->releaseDrawingResources();
        releaseDrawingResourcesBelow(child);
    }
}

void Node::prepareDrawingBelow(Node* node, Renderer& renderer, const AffineTransform& toPixels,
                               const Rect* within)
{
    for (Node* child : node->children) {
        if (!child->visible || (within && child->liesOutside(toPixels, *within))) continue;
        const AffineTransform childToPixels = toPixels.concat(child->getNodeToParentTransform());
        child->prepareDrawing(DrawContext{&renderer, childToPixels});
        // A cache below draws its own subtree when it needs to.
        if (!child->renderCache) prepareDrawingBelow(child, renderer, childToPixels);
    }
}

void Node::tellDrawnIntoCache(Node& node)
{
    for (Node* child : node.children) {
        child->onDrawnIntoCache();
        // A cache further down keeps its own.
        if (!child->renderCache) tellDrawnIntoCache(*child);
    }
}

void Node::visitCached(Renderer& renderer, const AffineTransform& toPixels)
{
    const float scale = pixelScaleOf(toPixels);
    if (scale <= 0) return;
    if (cacheTexture && std::fabs(scale - cachePixelScale) > cachePixelScale * 1e-4f) cacheDirty = true;

    if (cacheDirty || !cacheTexture) {
        Rect bounds;
        if (!getSubtreeDrawBounds(bounds) || bounds.size.width <= 0 || bounds.size.height <= 0) {
            cacheTexture = nullptr;
            cacheDirty = false;
            cachePixelScale = scale;
            return;
        }
        // A pixel of margin keeps linear filtering from cutting the rim. The
        // texture's pixels lie on whole pixels from the node's origin, so the
        // picture is filtered the same whatever its content's extent.
        const float x0 = std::floor(bounds.getMinX() * scale) - 1, y0 = std::floor(bounds.getMinY() * scale) - 1;
        const int w = std::max(1, static_cast<int>(std::ceil(bounds.getMaxX() * scale + 1 - x0)));
        const int h = std::max(1, static_cast<int>(std::ceil(bounds.getMaxY() * scale + 1 - y0)));
        const Rect area(x0 / scale, y0 / scale, w / scale, h / scale);

        if (!cacheTexture || cacheTexture->getWidth() != w || cacheTexture->getHeight() != h) {
            cacheTexture = renderer.createTargetTexture(w, h);
        }
        if (!cacheTexture) {
            // No target textures here: draw directly, slow but right.
            visitChildren(renderer, toPixels);
            return;
        }
        Texture* previous = renderer.getTarget();
        renderer.setTarget(cacheTexture);
        renderer.clear(Color4B(0, 0, 0, 0));
        renderer.setTarget(previous);
        cacheDoneX0 = cacheDoneY0 = cacheDoneX1 = cacheDoneY1 = 0;
        cacheTold = false;
        cacheRect = area;
        cachePixelScale = scale;
        cacheDirty = false;
        cacheReach = -1;
        ++cacheRedraws;
        ++allCacheRedraws;
    }
    extendCache(renderer, toPixels);
    if (!cacheTexture) return;
    // Measured once the picture is drawn turned (a wheel spinning), when
    // the damage its turning does is asked for.
    // (A picture not drawn whole yet would be measured short.)
    const bool complete = cacheDoneX0 == 0 && cacheDoneY0 == 0 && cacheDoneX1 == cacheTexture->getWidth() &&
                          cacheDoneY1 == cacheTexture->getHeight();
    if (complete && cacheReach < 0 && (std::fabs(toPixels.b) > 1e-4f || std::fabs(toPixels.c) > 1e-4f)) {
        measureCacheReach(renderer);
    }
    if (complete && !cacheTold) {
        cacheTold = true;
        tellDrawnIntoCache(*this);
    }

    // The unit square, (0,0) top-left, onto the cached area in node units.
    const AffineTransform quad = toPixels.concat(AffineTransform{
        cacheRect.size.width, 0, 0, -cacheRect.size.height, cacheRect.getMinX(), cacheRect.getMaxY()});
    renderer.drawTexture(cacheTexture,
                         Rect(0, 0, static_cast<float>(cacheTexture->getWidth()),
                              static_cast<float>(cacheTexture->getHeight())),
                         quad, Color4B(255, 255, 255, 255));
}

void Node::measureCacheReach(Renderer& renderer)
{
    Texture* previous = renderer.getTarget();
    renderer.setTarget(cacheTexture);
    std::vector<std::uint32_t> rgba;
    int w = 0, h = 0;
    const bool read = renderer.readPixels(rgba, w, h);
    renderer.setTarget(previous);
    if (!read || w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h) return;
    // The node's origin in the texture's pixels (rows top down from the
    // area's top), and the farthest pixel with anything drawn (alpha) from it.
    const float kx = static_cast<float>(w) / cacheRect.size.width, ky = static_cast<float>(h) / cacheRect.size.height;
    const float ox = -cacheRect.getMinX() * kx, oy = cacheRect.getMaxY() * ky;
    float farthest = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = rgba.data() + static_cast<std::size_t>(y) * w;
        int first = 0, last = w - 1;
        while (first <= last && (row[first] & 0xFFu) == 0) ++first;
        while (last >= first && (row[last] & 0xFFu) == 0) --last;
        if (first > last) continue;
        // A pixel reaches as far as its farthest corner.
        const float dy = std::max(std::fabs(static_cast<float>(y) - oy), std::fabs(static_cast<float>(y + 1) - oy));
        for (int x : {first, last}) {
            const float dx =
                std::max(std::fabs(static_cast<float>(x) - ox), std::fabs(static_cast<float>(x + 1) - ox));
            farthest = std::max(farthest, dx * dx + dy * dy);
        }
    }
    cacheReach = std::sqrt(farthest) / std::min(kx, ky);
}

void Node::extendCache(Renderer& renderer, const AffineTransform& toPixels)
{
    if (!cacheTexture) return;
    const int w = cacheTexture->getWidth(), h = cacheTexture->getHeight();
    // Texture pixels to target pixels, and the target's corners back: the
    // box they span (and two pixels for filtering) is what this frame shows.
    const AffineTransform textureToPixels = toPixels.concat(AffineTransform{
        1 / cachePixelScale, 0, 0, -1 / cachePixelScale, cacheRect.getMinX(), cacheRect.getMaxY()});
    const AffineTransform back = textureToPixels.inverse();
    // The target is the output, or a texture (a cache this one lies in, or
    // the director's layer, maybe of a part of the output) whose whole
    // picture may be wanted.
    const Texture* target = renderer.getTarget();
    const Size output =
        target ? Size(static_cast<float>(target->getWidth()), static_cast<float>(target->getHeight()))
               : renderer.getOutputSize();
    const Vec2 origin = target ? renderer.getTargetOrigin() : Vec2();
    const Rect shown = back.apply(Rect(origin.x, origin.y, output.width, output.height));
    const int x0 = std::max(0, static_cast<int>(std::floor(shown.getMinX())) - 2);
    const int y0 = std::max(0, static_cast<int>(std::floor(shown.getMinY())) - 2);
    const int x1 = std::min(w, static_cast<int>(std::ceil(shown.getMaxX())) + 2);
    const int y1 = std::min(h, static_cast<int>(std::ceil(shown.getMaxY())) + 2);
    if (x0 >= x1 || y0 >= y1) return;
    const bool started = cacheDoneX1 > cacheDoneX0 && cacheDoneY1 > cacheDoneY0;
    if (started && x0 >= cacheDoneX0 && y0 >= cacheDoneY0 && x1 <= cacheDoneX1 && y1 <= cacheDoneY1) return;

    // The drawn box grows to take in the shown one; what it gains is at most
    // four rectangles around the old box, each drawn under its own clip, so
    // every pixel of the picture is drawn exactly once.
    const int nx0 = started ? std::min(x0, cacheDoneX0) : x0, ny0 = started ? std::min(y0, cacheDoneY0) : y0;
    const int nx1 = started ? std::max(x1, cacheDoneX1) : x1, ny1 = started ? std::max(y1, cacheDoneY1) : y1;
    std::vector<Rect> parts;
    if (!started) {
        parts.emplace_back(nx0, ny0, nx1 - nx0, ny1 - ny0);
    } else {
        if (cacheDoneY0 > ny0) parts.emplace_back(nx0, ny0, nx1 - nx0, cacheDoneY0 - ny0);
        if (ny1 > cacheDoneY1) parts.emplace_back(nx0, cacheDoneY1, nx1 - nx0, ny1 - cacheDoneY1);
        if (cacheDoneX0 > nx0)
            parts.emplace_back(nx0, cacheDoneY0, cacheDoneX0 - nx0, cacheDoneY1 - cacheDoneY0);
        if (nx1 > cacheDoneX1)
            parts.emplace_back(cacheDoneX1, cacheDoneY0, nx1 - cacheDoneX1, cacheDoneY1 - cacheDoneY0);
    }
    // Node units to texture pixels: y down from the top of the area.
    const AffineTransform toTexture{cachePixelScale,
                                    0,
                                    0,
                                    -cachePixelScale,
                                    -cacheRect.getMinX() * cachePixelScale,
                                    cacheRect.getMaxY() * cachePixelScale};
    const bool whole = nx0 == 0 && ny0 == 0 && nx1 == w && ny1 == h;
    // The whole picture at once needs no clip, nor any child passed over.
    const bool all = whole && !started;
    // Everything drawn below is made first, so the small textures (a
    // wheel's 999 labels) may share a few larger ones.
    renderer.beginSharedTextures();
    for (const Rect& part : parts) prepareDrawingBelow(this, renderer, toTexture, all ? nullptr : &part);
    renderer.endSharedTextures();
    Texture* previous = renderer.getTarget();
    renderer.setTarget(cacheTexture);
    for (const Rect& part : parts) {
        if (!all) renderer.pushClip(part);
        visitChildren(renderer, toTexture, all ? nullptr : &part);
        if (!all) renderer.popClip();
    }
    renderer.setTarget(previous);
    cacheDoneX0 = nx0;
    cacheDoneY0 = ny0;
    cacheDoneX1 = nx1;
    cacheDoneY1 = ny1;
    if (whole) releaseDrawingResourcesBelow(this);
}

void Node::setRenderCacheEnabled(bool value)
{
    if (value == renderCache) return;
    renderCache = value;
    cacheDirty = true;
    if (!value) cacheTexture = nullptr;
}

void Node::dirtyCacheUpwards()
{
    stampChange();
    dirtyCachesFrom(this);
}

void Node::markContentDirty()
{
    dirtyCacheUpwards();
}

}  // namespace kite
