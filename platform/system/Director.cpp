#include "system/Director.h"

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
#include "store/KeyValueStore.h"
#include "system/RenderView.h"

namespace kite {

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
    // What the handlers of this frame wrote is on disk before it is drawn.
    KeyValueStore* store = KeyValueStore::getInstance();
    if (store->hasPending()) store->commitPending();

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
    scene->visit(*renderer, view->getDesignToPixels());
    renderer->present();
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
