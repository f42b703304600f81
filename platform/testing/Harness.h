#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "input/KeyCode.h"

namespace kite {
class Application;
class HeadlessPlatform;
class Node;
class RecordingAudioEngine;
class Scene;
}  // namespace kite

namespace kite::testing {

// Runs an app headless: no display, no sound card, a fixed clock that moves
// only in 1/60 s frames, input injected at design coordinates, the log and
// the audio calls captured, and a fresh data directory (XDG_DATA_HOME) per
// harness unless one is given.
class Harness {
public:
    struct Options {
        Size framePixels{768, 1024};
        std::string dataHome;  // empty: a new temporary directory, removed at the end
        bool echoLog = false;  // also print captured lines
        // Draw every frame (true) or only when a screenshot is taken (false,
        // much faster; the screenshot shows the same picture).
        bool drawEveryFrame = false;
    };
    // Options for programs that time frames: every frame is drawn.
    static Options drawingEveryFrame()
    {
        Options options;
        options.drawEveryFrame = true;
        return options;
    }
    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs the app's launch (surface attributes, onLaunched) and one frame.
    bool launch(Application& app);
    // For engine tests without an app: sets the design resolution (no-border
    // policy), runs the scene and draws one frame.
    void runScene(Scene* scene, Size designSize = {1536, 2048});
    // Ends the running app as a process end would (scene, director, store
    // state dropped; files kept), so a new launch reads everything again.
    void shutdown();
    // Ends the app as closing its window does: the app's onQuit, then
    // shutdown.
    void quit();

    // Advances the clock in frames of 1/60 s (at least one frame).
    void advance(double seconds);
    void frame();
    double now() const;

    // A finger at design coordinates.
    void touchDown(const Vec2& p);
    void touchMove(const Vec2& p);
    void touchUp(const Vec2& p);
    void touchCancel();
    // Down, one frame, up, one frame.
    void tap(const Vec2& p);
    // Down at `from`, `steps` moves evenly to `to` a frame apart, up at `to`.
    void drag(const Vec2& from, const Vec2& to, int steps = 10);
    void mouseScroll(const Vec2& p, float dy);
    // Press and release (each followed by a frame), with the modifier keys
    // held throughout.
    void key(KeyCode k, KeyModifiers modifiers = KeyModifiers::None);
    void keyPress(KeyCode k, KeyModifiers modifiers = KeyModifiers::None);
    void keyRelease(KeyCode k, KeyModifiers modifiers = KeyModifiers::None);
    // The mouse moved to a design point with no button down (hover), and
    // out of the window.
    void hover(const Vec2& p);
    void mouseLeave();
    // Text as the keyboard would deliver it (one text-input event).
    void type(const std::string& utf8);
    void setClipboard(const std::string& utf8);
    // A paste the system delivers itself (as a browser does).
    void paste(const std::string& utf8);
    // A text file dropped on the window (its content and name), followed
    // by a frame.
    void dropText(const std::string& utf8, const std::string& fileName = "titles.txt");
    std::string clipboard() const;
    // The window minimised and restored (the app's background handlers run),
    // each followed by a frame.
    void enterBackground();
    void enterForeground();
    // Whether a text field has asked for the keyboard.
    bool textInputActive() const;
    HeadlessPlatform& platform();

    const std::vector<std::string>& log() const;
    void clearLog();
    bool logged(const std::string& line) const;
    // Index of the first captured line equal to `line` at or after `from`, or -1.
    long findLog(const std::string& line, std::size_t from = 0) const;

    RecordingAudioEngine& audio();
    const RecordingAudioEngine& audio() const;
    // Addresses the app asked to open.
    const std::vector<std::string>& openedURLs() const;
    bool directorEnded() const;

    std::string dataHome() const;
    // $XDG_DATA_HOME/rotaselect/
    std::string writablePath() const;

    // The screen as the last frame left it.
    bool screenshot(std::vector<std::uint32_t>& rgba, int& width, int& height);
    bool saveScreenshot(const std::string& pngPath);

    // Depth-first search of the running scene.
    Node* findNode(const std::function<bool(Node*)>& match) const;
    std::vector<Node*> findNodes(const std::function<bool(Node*)>& match) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// A part of the frame compared with thresholds of its own. A label in a
// wrong colour covers far less than the whole picture's allowance, so text
// and other small things are checked where they are.
struct GoldenRegion {
    std::string name;
    // Frame pixels, from the top-left corner; clipped to the frame.
    int x = 0, y = 0, width = 0, height = 0;
    int tolerance = 48;
    double maxBadFraction = 0.02;
};

struct GoldenCheck {
    int tolerance = 16;
    double maxBadFraction = 0.01;
    std::vector<GoldenRegion> regions;
};

// The frame pixels a node's content covers (its turned and scaled box).
GoldenRegion regionOf(const Node* node, std::string name);
// One region for each label on screen (visible, with every ancestor
// visible), named after its text.
std::vector<GoldenRegion> textRegions();

// Compares two images; true when at most `maxBadFraction` of the pixels
// differ by more than `tolerance` in any channel, in the whole picture and in
// each region by its own thresholds. Writes actual and diff PNGs next to the
// reference on failure, and names the drawing libraries the references were
// made with (versions.txt beside them) when they differ from this build's.
// ROTASELECT_UPDATE_GOLDEN=1 rewrites the reference and versions.txt instead.
bool matchesGolden(const std::string& referencePng, const std::vector<std::uint32_t>& rgba, int width,
                   int height, const GoldenCheck& check);
bool matchesGolden(const std::string& referencePng, const std::vector<std::uint32_t>& rgba, int width,
                   int height, int tolerance = 16, double maxBadFraction = 0.01);

}  // namespace kite::testing
