#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/Geometry.h"
#include "core/RefPtr.h"

namespace kite {

class ActionManager;
class EventDispatcher;
class Platform;
class RenderView;
class Renderer;
class Scene;
class Scheduler;

// Runs the frame loop: input, per-frame callbacks and actions, the key-value
// store's pending writes, drawing, and the autorelease pool.
class Director {
public:
    static Director* getInstance();

    // The render view (window) the app draws into; set once at start-up.
    RenderView* getRenderView() const { return view; }
    void setRenderView(RenderView* renderView);

    void setDisplayStats(bool show) { displayStats = show; }
    bool isDisplayStats() const { return displayStats; }
    // Seconds between frames (1/60 for 60 frames per second).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval; }

    // In design units.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void runWithScene(Scene* scene);
    Scene* getRunningScene() const { return scene; }

    // Ends the loop after the current frame.
    void end();
    bool isEnding() const { return ending; }
    // While stopped no frame is drawn and no time passes for actions and
    // per-frame callbacks; starting again resumes them where they stood.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating; }

    // One frame of `dt` seconds: events already delivered, then per-frame
    // callbacks, actions, the store's pending writes, drawing, the pool.
    void drawFrame(float dt);
    // Frames run while animating (drawn or not).
    unsigned long getFrameCount() const { return frames; }
    // Draws the running scene into the view's output and presents it.
    void drawScene();
    // Whether drawFrame draws (on by default). The test harness turns it
    // off and draws only when a test looks at the screen, which gives the
    // same picture at a fraction of the cost.
    void setDrawingEnabled(bool value) { drawing = value; }
    bool isDrawingEnabled() const { return drawing; }
    // A frame in which nothing changed is not drawn again: the window still
    // shows it, and an idle app then costs next to nothing. The backend asks
    // for a redraw when the window's content was lost (uncovered, resized).
    void requestRedraw() { redrawRequested = true; }
    // Frames actually drawn by drawFrame.
    unsigned long getDrawnFrameCount() const { return drawnFrames; }

    Scheduler* getScheduler() const { return scheduler.get(); }
    ActionManager* getActionManager() const { return actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return dispatcher.get(); }

    // Runs at the end of every frame's updates, before the frame is drawn,
    // for as long as the program runs (a reset keeps it). Services register
    // themselves: the settings store puts what the frame's handlers wrote on
    // disk before the frame shows it.
    void addEndOfFrameHook(std::function<void()> hook);

    // Forgets the scene, view, listeners, actions and schedules (tests start
    // each app afresh).
    void reset();

private:
    Director();
    bool needsDrawing();
    RenderView* view = nullptr;
    Scene* scene = nullptr;
    bool displayStats = false;
    double animationInterval = 1.0 / 60.0;
    bool ending = false;
    bool animating = true;
    bool drawing = true;
    unsigned long frames = 0;
    unsigned long drawnFrames = 0;
    // What the last drawn frame showed, to tell whether the next one differs.
    bool redrawRequested = true;
    unsigned long drawnChanges = 0;
    const Scene* drawnScene = nullptr;
    AffineTransform drawnDesignToPixels;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<ActionManager> actionManager;
    std::unique_ptr<EventDispatcher> dispatcher;
    std::vector<std::function<void()>> endOfFrameHooks;
};

}  // namespace kite
