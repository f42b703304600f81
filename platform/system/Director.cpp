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
#include "scene/Sprite.h"
#include "system/RenderView.h"

namespace kite {

namespace {

// How much the backdrop is darkened, so the design area in front of it reads
// as the app and the backdrop as its surround.
constexpr std::uint8_t backdropShade = 150;
// How deep into the scene the backdrop is looked for (scene, the app's
// layer, its background picture).
constexpr int backdropDepth = 3;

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
            if (box.getMinX() <= design.getMinX() + 1 && box.getMinY() <= design.getMinY() + 1 &&
                box.getMaxX() >= design.getMaxX() - 1 && box.getMaxY() >= design.getMaxY() - 1) {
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

    if (animating && drawing && needsDrawing()) {
        drawScene();
        ++drawnFrames;
    }
    AutoreleasePool::drain();
}

bool Director::needsDrawing()
{
    if (!view || !scene) return false;
    const AffineTransform toPixels = view->getDesignToPixels();
    const bool same = !redrawRequested && drawnScene == scene && drawnChanges == Node::getChangeCount() &&
                      toPixels.a == drawnDesignToPixels.a && toPixels.d == drawnDesignToPixels.d &&
                      toPixels.tx == drawnDesignToPixels.tx && toPixels.ty == drawnDesignToPixels.ty;
    if (same) return false;
    redrawRequested = false;
    drawnScene = scene;
    drawnDesignToPixels = toPixels;
    // Taken before drawing, so a change made while drawing shows in the
    // next frame.
    drawnChanges = Node::getChangeCount();
    return true;
}

void Director::drawScene()
{
    Renderer* renderer = view ? view->getRenderer() : nullptr;
    if (!renderer || !scene) return;
    TextureCache::getInstance()->matchPixelScale();
    renderer->setTarget(nullptr);
    renderer->clear(Color4B(0, 0, 0, 255));
    // Where the window's shape leaves room beside the design area, the
    // scene's background fills it, and nothing of the scene spills there.
    const bool borders = view->hasBorders();
    if (borders) {
        const Size win = getWinSize();
        if (Sprite* backdrop = findBackdrop(scene, Rect(0, 0, win.width, win.height), backdropDepth)) {
            drawBackdrop(*renderer, *backdrop, renderer->getOutputSize());
        }
        renderer->pushClip(view->getDesignAreaPixels());
    }
    scene->visit(*renderer, view->getDesignToPixels());
    if (borders) renderer->popClip();
    renderer->present();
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
}

}  // namespace kite
