#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/Geometry.h"
#include "core/RefPtr.h"
#include "render/Renderer.h"

namespace kite {

class ActionManager;
class EventDispatcher;
class Node;
class Platform;
class RenderView;
class Scene;
class Scheduler;

// Runs the frame loop: input, per-frame callbacks and actions, the key-value
// store's pending writes, drawing, and the autorelease pool.
class Director {
public:
    static Director* getInstance();

    // The render view (window) the app draws into; set once at start-up.
    [[nodiscard]] RenderView* getRenderView() const { return view; }
    void setRenderView(RenderView* renderView);

    void setDisplayStats(bool show) { displayStats = show; }
    [[nodiscard]] bool isDisplayStats() const { return displayStats; }
    // Seconds between frames (1/60 for 60 frames per second).
    void setAnimationInterval(double seconds);
    [[nodiscard]] double getAnimationInterval() const { return animationInterval; }

    // In design units.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void runWithScene(Scene* scene);
    [[nodiscard]] Scene* getRunningScene() const { return scene; }

    // Ends the loop after the current frame.
    void end();
    [[nodiscard]] bool isEnding() const { return ending; }
    // While stopped no frame is drawn and no time passes for actions and
    // per-frame callbacks; starting again resumes them where they stood.
    void stopAnimation();
    void startAnimation();
    [[nodiscard]] bool isAnimating() const { return animating; }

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
    [[nodiscard]] bool isDrawingEnabled() const { return drawing; }
    // A frame in which nothing changed is not drawn again: the window still
    // shows it, and an idle app then costs next to nothing. The backend asks
    // for a redraw when the window's content was lost (uncovered, resized).
    void requestRedraw() { redrawRequested = true; }
    // Frames actually drawn by drawFrame.
    unsigned long getDrawnFrameCount() const { return drawnFrames; }
    // Whether the last frame drawn was composed over the kept layer (what
    // lies under a node that changes frame after frame, drawn once), and how
    // often that layer has been drawn.
    [[nodiscard]] bool isFrameComposed() const { return composed; }
    unsigned long getLayerRedraws() const { return layerRedraws; }
    // The pixels the kept layer holds (none without one).
    [[nodiscard]] Size getLayerSize() const { return layer ? layerArea.size : Size(); }

    [[nodiscard]] Scheduler* getScheduler() const { return scheduler.get(); }
    [[nodiscard]] ActionManager* getActionManager() const { return actionManager.get(); }
    [[nodiscard]] EventDispatcher* getEventDispatcher() const { return dispatcher.get(); }

    // Runs at the end of every frame's updates, before the frame is drawn,
    // for as long as the program runs (a reset keeps it). Services register
    // themselves: the settings store puts what the frame's handlers wrote on
    // disk before the frame shows it.
    void addEndOfFrameHook(std::function<void()> hook);

    // Forgets the scene, view, listeners, actions and schedules (tests start
    // each app afresh).
    void reset();

private:
    // One part of what is drawn over the kept layer, and where it was.
    struct OverPart {
        const Node* node;
        Rect pixels;
        bool shown;
    };
    Director();
    bool needsDrawing();
    // Clears the target and draws the backdrop beside the design area of an
    // output of `output` pixels; true when it did and left the design
    // area's clip pushed.
    bool drawBackground(Renderer& renderer, const Size& output);
    void drawWhole(Renderer& renderer);
    // Lays the scene's veils over the backdrop beside the design area.
    void drawBorderVeils(Renderer& renderer);
    // Draws the layer of everything before `from` over `area` of the output
    // (whole pixels); without an area, over the part where what lies over
    // it changes now, where the output keeps its frame, else over all of it.
    void drawLayer(Renderer& renderer, Node* from, unsigned long stamp, const Rect* area = nullptr);
    // The part of the output (whole pixels) that the parts over the layer
    // changing now cover.
    Rect changingArea(const std::vector<OverPart>& parts, const Size& output) const;
    // Draws the layer again over its area and the region a change reached.
    void growLayer(Renderer& renderer, const Rect& region, unsigned long stamp);
    bool layerStillShows() const;
    void dropLayer();
    // What the process freed goes back to the system (see Platform).
    void returnFreedMemory();
    void collectOverParts(std::vector<OverPart>& parts) const;
    void drawOver(Renderer& renderer, const Rect* region);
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
    // drawScene's own record of the frame it drew last.
    bool wholeFrameNeeded = true;
    unsigned long sceneDrawnChanges = 0;
    const Scene* sceneDrawn = nullptr;
    AffineTransform sceneDrawnToPixels;
    Size sceneDrawnOutput;
    // The kept layer: everything drawn before `layerFrom` (a node that
    // changed first in two frames running), with the path to it from the
    // scene, and the change count it was drawn at.
    RefPtr<Texture> layer;
    // The part of the output the layer holds: all of it, or, where the
    // output keeps its frame, where what lies over it changes.
    Rect layerArea;
    std::vector<const Node*> layerPath;
    unsigned long layerStamp = 0;
    const Node* firstChanged = nullptr;
    std::vector<OverPart> overParts;
    bool composed = false;
    unsigned long layerRedraws = 0;
    int stillFrames = 0;
    unsigned long cacheRedrawsSeen = 0;
    int framesSinceCacheRedraw = -1;  // -1: memory returned since
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<ActionManager> actionManager;
    std::unique_ptr<EventDispatcher> dispatcher;
    std::vector<std::function<void()>> endOfFrameHooks;
};

}  // namespace kite
