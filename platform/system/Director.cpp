#include "system/Director.h"

#include <algorithm>

#include "action/Action.h"
#include "action/ActionManager.h"
#include "action/Scheduler.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "input/EventDispatcher.h"
#include "input/TextInput.h"
#include "render/Renderer.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/ColorLayer.h"
#include "scene/Sprite.h"
#include "system/Platform.h"
#include "system/RenderView.h"

namespace kite {

namespace {

// How much the backdrop is darkened, so the design area in front of it reads
// as the app and the backdrop as its surround.
constexpr std::uint8_t backdropShade = 150;
// How deep into the scene the backdrop is looked for (scene, the app's
// layer, its background picture).
constexpr int backdropDepth = 3;

// Whether the box covers the area, give or take a pixel.
bool covers(const Rect& box, const Rect& area)
{
    return box.getMinX() <= area.getMinX() + 1 && box.getMinY() <= area.getMinY() + 1 &&
           box.getMaxX() >= area.getMaxX() - 1 && box.getMaxY() >= area.getMaxY() - 1;
}

// The backdrop: the first picture drawn that covers the whole design area,
// i.e. the scene's background, whichever picture the app has put there.
Sprite* findBackdrop(const Node* node, const Rect& design, int depth)
{
    for (Node* child : node->sortedChildren()) {
        if (!child->isVisible()) continue;
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getTexture() && sprite->getDisplayedOpacity() > 0) {
            const Size s = sprite->getContentSize();
            const Rect box = sprite->getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
            if (covers(box, design)) {
                return sprite;
            }
        }
        if (depth > 1) {
            if (Sprite* found = findBackdrop(child, design, depth - 1)) return found;
        }
    }
    return nullptr;
}

// The backdrop picture scaled, undistorted, to cover the whole frame,
// centred, darkened.
void drawBackdrop(Renderer& renderer, Sprite& sprite, const Size& frame)
{
    Texture* texture = sprite.getTexture();
    const Size s = sprite.getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    const float k = std::max(frame.width / s.width, frame.height / s.height);
    const float w = s.width * k, h = s.height * k;
    const Color3B c = sprite.getDisplayedColor();
    auto shade = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * backdropShade / 255); };
    renderer.drawTexture(
        texture,
        Rect(0, 0, static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight())),
        AffineTransform{w, 0, 0, h, (frame.width - w) / 2, (frame.height - h) / 2},
        Color4B(shade(c.r), shade(c.g), shade(c.b), 255));
}

// Veils: translucent colour layers drawn after the backdrop that cover the
// whole design area (a popup's dimming). They dim what lies beside the
// design area too, or a phone's top and bottom would stay bright under an
// open popup. Found in drawing order; `past` turns true at the backdrop.
void collectVeils(Node* node, const Sprite* backdrop, const AffineTransform& toPixels, const Rect& area, bool& past,
                  std::vector<const ColorLayer*>& veils)
{
    if (!node->isVisible()) return;
    const AffineTransform nodeToPixels = toPixels.concat(node->getNodeToParentTransform());
    const std::vector<Node*>& order = node->sortedChildren();
    std::size_t i = 0;
    for (; i < order.size() && order[i]->getLocalZOrder() < 0; ++i)
        collectVeils(order[i], backdrop, nodeToPixels, area, past, veils);
    if (node == backdrop) {
        past = true;
    } else if (auto* veil = dynamic_cast<const ColorLayer*>(node); veil && past) {
        const std::uint8_t alpha = veil->getDisplayedOpacity();
        const Size s = veil->getContentSize();
        const Rect box = nodeToPixels.apply(Rect(0, 0, s.width, s.height));
        if (alpha > 0 && alpha < 255 && covers(box, area)) {
            veils.push_back(veil);
        }
    }
    for (; i < order.size(); ++i) collectVeils(order[i], backdrop, nodeToPixels, area, past, veils);
}

// Each veil's colour over the frame outside the design area, in order.
void drawVeilsBeside(Renderer& renderer, const std::vector<const ColorLayer*>& veils, const Rect& area,
                     const Size& frame)
{
    const float x0 = std::max(0.0f, area.getMinX()), x1 = std::min(frame.width, area.getMaxX());
    const float y0 = std::max(0.0f, area.getMinY()), y1 = std::min(frame.height, area.getMaxY());
    // Above, below, left and right of the design area (y down).
    const Rect strips[4] = {Rect(0, 0, frame.width, y0), Rect(0, y1, frame.width, frame.height - y1),
                            Rect(0, y0, x0, y1 - y0), Rect(x1, y0, frame.width - x1, y1 - y0)};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const ColorLayer* veil : veils) {
        const Color4B c(veil->getDisplayedColor(), veil->getDisplayedOpacity());
        for (const Rect& r : strips) {
            if (r.size.width <= 0 || r.size.height <= 0) continue;
            const Vertex v[4] = {{Vec2(r.getMinX(), r.getMinY()), c},
                                 {Vec2(r.getMaxX(), r.getMinY()), c},
                                 {Vec2(r.getMaxX(), r.getMaxY()), c},
                                 {Vec2(r.getMinX(), r.getMaxY()), c}};
            renderer.drawTriangles(v, 4, indices, 6);
        }
    }
}

// The node whose drawing changed first, in drawing order, since the change
// count `since`: the first one changed itself, or a render-cached one (whose
// inside is one picture), on the way down the subtrees that changed.
Node* firstChangeIn(Node* node, unsigned long since)
{
    if (node->getOwnChangeStamp() > since || node->isRenderCacheEnabled()) return node;
    for (Node* child : node->sortedChildren()) {
        if (child->getSubtreeChangeStamp() > since) return firstChangeIn(child, since);
    }
    return node;
}

// Whether the box holds the area to the last pixel (a picture copied from
// it must reach every pixel of the area).
bool holds(const Rect& box, const Rect& area)
{
    return box.getMinX() <= area.getMinX() && box.getMinY() <= area.getMinY() && box.getMaxX() >= area.getMaxX() &&
           box.getMaxY() >= area.getMaxY();
}

bool sameTransform(const AffineTransform& x, const AffineTransform& y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

// The rectangle grown to whole pixels and a little more (filtered edges
// reach past the bounds), within the frame.
Rect wholePixels(const Rect& r, const Size& frame)
{
    constexpr float margin = 2;
    const float x0 = std::max(0.0f, std::floor(r.getMinX() - margin));
    const float y0 = std::max(0.0f, std::floor(r.getMinY() - margin));
    const float x1 = std::min(frame.width, std::ceil(r.getMaxX() + margin));
    const float y1 = std::min(frame.height, std::ceil(r.getMaxY() + margin));
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Frames in a row with nothing to draw after which the kept layer goes:
// a still screen holds no picture it does not draw.
constexpr int stillFramesBeforeRelease = 60;
// Frames after a render cache was drawn anew before the memory freed since
// goes back to the system.
constexpr int framesBeforeReturningMemory = 30;

}  // namespace

Director* Director::getInstance()
{
    // Never destroyed: nodes released during the process's end still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler(std::make_unique<Scheduler>()),
      actionManager(std::make_unique<ActionManager>()),
      dispatcher(std::make_unique<EventDispatcher>())
{
}

void Director::setRenderView(RenderView* renderView)
{
    if (renderView == view) return;
    if (renderView) renderView->retain();
    if (view) view->release();
    view = renderView;
}

void Director::setAnimationInterval(double seconds)
{
    if (!KITE_CHECK(seconds > 0, "the animation interval is the seconds between frames, e.g. 1.0 / 60"))
        return;
    animationInterval = seconds;
}

Size Director::getWinSize() const
{
    if (!view) return {};
    const Size design = view->getDesignResolutionSize();
    return design.width > 0 && design.height > 0 ? design : view->getFrameSize();
}

Size Director::getVisibleSize() const
{
    return view ? view->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const
{
    return view ? view->getVisibleOrigin() : Vec2();
}

void Director::runWithScene(Scene* newScene)
{
    if (!KITE_CHECK(newScene, "pass the scene to run, not null")) return;
    if (newScene == scene) return;
    newScene->retain();
    if (scene) {
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
    scene = newScene;
    scene->onEnter();
}

void Director::end()
{
    ending = true;
}

void Director::stopAnimation()
{
    animating = false;
}

void Director::startAnimation()
{
    animating = true;
    redrawRequested = true;
}

void Director::drawFrame(float dt)
{
    if (animating) {
        ++frames;
        scheduler->update(dt);
        actionManager->update(dt);
    }
    // By index: a hook may add another.
    for (std::size_t i = 0; i < endOfFrameHooks.size(); ++i) endOfFrameHooks[i]();

    if (animating && drawing) {
        if (needsDrawing()) {
            drawScene();
            ++drawnFrames;
            stillFrames = 0;
        } else if (++stillFrames == stillFramesBeforeRelease) {
            dropLayer();
            TextureCache::getInstance()->releaseUnused();
            returnFreedMemory();
        }
    }
    AutoreleasePool::drain();
    // Drawing a cached picture (a new wheel and its labels) frees much
    // memory once it is done, the GL's share a few frames later.
    if (Node::getAllRenderCacheRedraws() != cacheRedrawsSeen) {
        cacheRedrawsSeen = Node::getAllRenderCacheRedraws();
        framesSinceCacheRedraw = 0;
    } else if (framesSinceCacheRedraw >= 0 && ++framesSinceCacheRedraw == framesBeforeReturningMemory) {
        returnFreedMemory();
    }
}

void Director::returnFreedMemory()
{
    framesSinceCacheRedraw = -1;
    if (Platform* platform = Platform::get()) platform->returnFreedMemory();
}

bool Director::needsDrawing()
{
    if (!view || !scene) return false;
    const AffineTransform toPixels = view->getDesignToPixels();
    const bool same = !redrawRequested && drawnScene == scene && drawnChanges == Node::getChangeCount() &&
                      toPixels.a == drawnDesignToPixels.a && toPixels.d == drawnDesignToPixels.d &&
                      toPixels.tx == drawnDesignToPixels.tx && toPixels.ty == drawnDesignToPixels.ty;
    if (same) return false;
    if (redrawRequested) wholeFrameNeeded = true;
    redrawRequested = false;
    drawnScene = scene;
    drawnDesignToPixels = toPixels;
    // Taken before drawing, so a change made while drawing shows in the
    // next frame.
    drawnChanges = Node::getChangeCount();
    return true;
}

// Where the renderer allows it, a frame is composed of layers: when the same
// node changed first in two frames running (the turning wheel), everything
// drawn before it is drawn once into an opaque picture, and each frame
// copies that (without blending) and draws the rest over it.
// Where the output keeps its last frame (a software renderer, GL presenting
// by copies, a canvas that keeps its drawing), only the region where the
// rest changed is drawn and presented, and the picture holds only the part
// of the frame where that happens (a swaying hint's: a few hundred
// kilobytes, not a whole frame's twelve megabytes); it grows when a change
// reaches past it.
void Director::drawScene()
{
    Renderer* renderer = view ? view->getRenderer() : nullptr;
    if (!renderer || !scene) return;
    TextureCache::getInstance()->matchPixelScale();
    TextureCache::getInstance()->releaseUnused();
    // Taken before drawing, so a change made while drawing shows in the
    // next frame.
    const unsigned long stamp = Node::getChangeCount();
    const Size output = renderer->getOutputSize();
    const AffineTransform toPixels = view->getDesignToPixels();
    const bool whole = wholeFrameNeeded || sceneDrawn != scene || !sameTransform(toPixels, sceneDrawnToPixels) ||
                       output != sceneDrawnOutput;
    wholeFrameNeeded = false;
    if (whole || !renderer->composesFrames() || (layer && !layerStillShows())) dropLayer();

    Node* first = !whole && scene->getSubtreeChangeStamp() > sceneDrawnChanges
                      ? firstChangeIn(scene, sceneDrawnChanges)
                      : nullptr;
    // The output shows the last frame, composed over this very layer.
    const bool kept = composed && layer && !whole && renderer->keepsFrame();
    // What changes first moved on (into the layer's node, or past it).
    const bool deeper = layer && first && first == firstChanged && first != layerPath.back();
    if ((!layer || deeper) && renderer->composesFrames() && first && first != scene && first == firstChanged) {
        drawLayer(*renderer, first, stamp);
    }
    if (first) firstChanged = first;

    if (layer) {
        std::vector<OverPart> parts;
        collectOverParts(parts);
        if (kept && !deeper) {
            Rect region;
            bool any = false;
            auto add = [&](const Rect& r) {
                region = any ? region.unionWith(r) : r;
                any = true;
            };
            for (const OverPart& part : parts) {
                if (part.node->getSubtreeChangeStamp() <= sceneDrawnChanges) continue;
                if (part.shown) add(part.pixels);
                for (const OverPart& before : overParts) {
                    if (before.node == part.node && before.shown) add(before.pixels);
                }
            }
            // What covers the whole design area may veil the borders too.
            if (any && view->hasBorders() && covers(region, view->getDesignAreaPixels())) {
                region = Rect(0, 0, output.width, output.height);
            }
            if (any) {
                region = wholePixels(region, output);
                if (region.size.width > 0 && region.size.height > 0) {
                    if (!holds(layerArea, region)) growLayer(*renderer, region, stamp);
                    if (layer) {
                        drawOver(*renderer, &region);
                    } else {
                        drawWhole(*renderer);
                    }
                }
            }
        } else if (holds(layerArea, Rect(0, 0, output.width, output.height))) {
            drawOver(*renderer, nullptr);
        } else {
            // A layer of a part of the frame: the frame it was made in (or one
            // after a swap) is drawn whole, the next ones over it.
            drawWhole(*renderer);
        }
        overParts = std::move(parts);
        composed = layer != nullptr;
    } else {
        drawWhole(*renderer);
        overParts.clear();
        composed = false;
    }
    sceneDrawn = scene;
    sceneDrawnChanges = stamp;
    sceneDrawnToPixels = toPixels;
    sceneDrawnOutput = output;
}

bool Director::drawBackground(Renderer& renderer, const Size& output)
{
    renderer.clear(Color4B(0, 0, 0, 255));
    // Where the window's shape leaves room beside the design area, the
    // scene's background fills it, and nothing of the scene spills there.
    const bool borders = view->hasBorders();
    if (borders) {
        const Size win = getWinSize();
        if (Sprite* backdrop = findBackdrop(scene, Rect(0, 0, win.width, win.height), backdropDepth)) {
            drawBackdrop(renderer, *backdrop, output);
        }
        renderer.pushClip(view->getDesignAreaPixels());
    }
    return borders;
}

void Director::drawWhole(Renderer& renderer)
{
    renderer.setTarget(nullptr);
    const bool borders = drawBackground(renderer, renderer.getOutputSize());
    scene->visit(renderer, view->getDesignToPixels());
    if (borders) {
        renderer.popClip();
        drawBorderVeils(renderer);
    }
    renderer.present();
}

void Director::drawBorderVeils(Renderer& renderer)
{
    const Size win = getWinSize();
    const Sprite* backdrop = findBackdrop(scene, Rect(0, 0, win.width, win.height), backdropDepth);
    if (!backdrop) return;
    std::vector<const ColorLayer*> veils;
    bool past = false;
    const Rect area = view->getDesignAreaPixels();
    collectVeils(scene, backdrop, view->getDesignToPixels(), area, past, veils);
    drawVeilsBeside(renderer, veils, area, renderer.getOutputSize());
}

void Director::drawLayer(Renderer& renderer, Node* from, unsigned long stamp, const Rect* area)
{
    const Size output = renderer.getOutputSize();
    if (output.width <= 0 || output.height <= 0) return;
    layerPath.clear();
    for (const Node* n = from; n; n = n->getParent()) layerPath.insert(layerPath.begin(), n);
    Rect drawn(0, 0, output.width, output.height);
    if (area) {
        drawn = *area;
    } else if (renderer.keepsFrame()) {
        std::vector<OverPart> parts;
        collectOverParts(parts);
        drawn = changingArea(parts, output);
    }
    RefPtr<Texture> old = layer;
    layer = nullptr;
    for (int attempt = 0; attempt < 2 && !layer; ++attempt) {
        const int w = std::max(1, static_cast<int>(drawn.size.width));
        const int h = std::max(1, static_cast<int>(drawn.size.height));
        // The old layer's picture is drawn over; a new one only for a new size.
        RefPtr<Texture> texture =
            old && old->getWidth() == w && old->getHeight() == h ? old : renderer.createTargetTexture(w, h);
        if (!texture) break;
        if (!renderer.setTargetAt(texture.get(), drawn.origin)) {
            // This renderer draws into a part of the output only as a whole.
            drawn = Rect(0, 0, output.width, output.height);
            continue;
        }
        const bool borders = drawBackground(renderer, output);
        Node::visitSpan(scene, renderer, view->getDesignToPixels(), nullptr, from);
        if (borders) renderer.popClip();
        renderer.setTarget(nullptr);
        layer = texture;
        layerArea = Rect(drawn.getMinX(), drawn.getMinY(), static_cast<float>(w), static_cast<float>(h));
    }
    if (!layer) {
        layerPath.clear();
        return;
    }
    layerStamp = stamp;
    overParts.clear();
    ++layerRedraws;
}

Rect Director::changingArea(const std::vector<OverPart>& parts, const Size& output) const
{
    Rect area;
    bool any = false;
    for (const OverPart& part : parts) {
        if (!part.shown || part.node->getSubtreeChangeStamp() <= sceneDrawnChanges) continue;
        area = any ? area.unionWith(part.pixels) : part.pixels;
        any = true;
    }
    return any ? wholePixels(area, output) : Rect(0, 0, 1, 1);
}

void Director::growLayer(Renderer& renderer, const Rect& region, unsigned long stamp)
{
    // Past the change by a quarter of its size on each side it reached
    // past, so that a part swaying on does not redraw the layer each frame.
    const Rect both = layerArea.unionWith(region);
    const float gx = region.size.width / 4, gy = region.size.height / 4;
    const float x0 = both.getMinX() - (region.getMinX() < layerArea.getMinX() ? gx : 0);
    const float y0 = both.getMinY() - (region.getMinY() < layerArea.getMinY() ? gy : 0);
    const float x1 = both.getMaxX() + (region.getMaxX() > layerArea.getMaxX() ? gx : 0);
    const float y1 = both.getMaxY() + (region.getMaxY() > layerArea.getMaxY() ? gy : 0);
    const Rect grown = wholePixels(Rect(x0, y0, x1 - x0, y1 - y0), renderer.getOutputSize());
    // Where the last frame's parts were still says where this one redraws.
    std::vector<OverPart> shownBefore = std::move(overParts);
    drawLayer(renderer, const_cast<Node*>(layerPath.back()), stamp, &grown);
    overParts = std::move(shownBefore);
}

bool Director::layerStillShows() const
{
    if (layerPath.empty() || layerPath.front() != scene) return false;
    // Down the path from the scene: no node on it changed itself, and
    // nothing drawn before the next one on it changed. Each step looks the
    // next node up among live children before it is used.
    for (std::size_t i = 0; i + 1 < layerPath.size(); ++i) {
        const Node* node = layerPath[i];
        if (node->getOwnChangeStamp() > layerStamp || !node->isVisible()) return false;
        const std::vector<Node*>& order = node->sortedChildren();
        auto next = std::find(order.begin(), order.end(), layerPath[i + 1]);
        if (next == order.end()) return false;
        for (auto before = order.begin(); before != next; ++before) {
            if ((*before)->getSubtreeChangeStamp() > layerStamp) return false;
        }
    }
    return true;
}

void Director::dropLayer()
{
    layer = nullptr;
    layerPath.clear();
    overParts.clear();
}

void Director::collectOverParts(std::vector<OverPart>& parts) const
{
    const AffineTransform designToPixels = view->getDesignToPixels();
    auto add = [&](const Node* node) {
        OverPart part{node, Rect(), false};
        part.shown = node->isVisible() &&
                     node->getSubtreePixelBounds(designToPixels.concat(node->getNodeToWorldTransform()), part.pixels);
        parts.push_back(part);
    };
    // The layer's node, then what its ancestors draw after it, innermost
    // first. (An ancestor's own content after a child below zero never
    // changes while the layer shows: the ancestor would have changed itself.)
    add(layerPath.back());
    for (std::size_t i = layerPath.size() - 1; i-- > 0;) {
        const std::vector<Node*>& order = layerPath[i]->sortedChildren();
        auto at = std::find(order.begin(), order.end(), layerPath[i + 1]);
        if (at == order.end()) continue;
        for (++at; at != order.end(); ++at) add(*at);
    }
}

void Director::drawOver(Renderer& renderer, const Rect* region)
{
    const Size output = renderer.getOutputSize();
    renderer.setTarget(nullptr);
    if (region) renderer.pushClip(*region);
    renderer.drawOpaque(layer.get(), region ? *region : Rect(0, 0, output.width, output.height), layerArea.origin);
    const bool borders = view->hasBorders();
    if (borders) renderer.pushClip(view->getDesignAreaPixels());
    Node::visitSpan(scene, renderer, view->getDesignToPixels(), layerPath.back(), nullptr);
    if (borders) {
        renderer.popClip();
        // The layer holds the bare backdrop beside the design area; every
        // veil is laid over it here, unless this frame redraws only a
        // region inside the design area (a spin frame), where the borders
        // stay as the last frame left them.
        if (!region || !covers(view->getDesignAreaPixels(), *region)) drawBorderVeils(renderer);
    }
    if (region) {
        renderer.popClip();
        renderer.presentRegion(*region);
    } else {
        renderer.present();
    }
}

void Director::addEndOfFrameHook(std::function<void()> hook)
{
    if (!KITE_CHECK(hook != nullptr, "pass the function to run at the end of each frame")) return;
    endOfFrameHooks.push_back(std::move(hook));
}

void Director::reset()
{
    TextInput::setTarget(nullptr);
    if (scene) {
        Scene* old = scene;
        scene = nullptr;
        old->onExit();
        old->cleanup();
        old->release();
    }
    AutoreleasePool::drain();
    setRenderView(nullptr);
    scheduler = std::make_unique<Scheduler>();
    actionManager = std::make_unique<ActionManager>();
    dispatcher = std::make_unique<EventDispatcher>();
    displayStats = false;
    animationInterval = 1.0 / 60.0;
    ending = false;
    animating = true;
    frames = 0;
    drawnFrames = 0;
    redrawRequested = true;
    drawnScene = nullptr;
    dropLayer();
    wholeFrameNeeded = true;
    sceneDrawn = nullptr;
    firstChanged = nullptr;
    composed = false;
    stillFrames = 0;
}

}  // namespace kite
