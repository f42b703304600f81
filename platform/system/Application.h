#pragma once
#include <string>

namespace kite {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The app's object that the engine drives. One per process.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();
    // Makes this the app the engine calls (run does it; the test harness,
    // which drives the app without run, too).
    void makeCurrent();

    // Before the drawing surface is made.
    virtual SurfaceAttributes getSurfaceAttributes() { return {}; }
    // Launching has finished: build the app. Return false to quit.
    virtual bool onLaunched() = 0;
    // The app went to the background (window minimised) / came back.
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}
    // A text file the user dropped on the window: its content and its name.
    virtual void onTextDropped(const std::string& /*text*/, const std::string& /*fileName*/) {}
    // The loop is ending (window closed, quit asked for, the process told to
    // stop): the last moment to keep what the user was doing.
    virtual void onQuit() {}

    // Runs the frame loop on the platform backend until the director ends;
    // returns the process exit code.
    int run();

    // The same loop in three parts, for a backend whose host calls it once
    // a frame (the browser): start launches the app (false: it quit at
    // once), step runs one frame and returns false once the director ends,
    // finish releases the scene and the store. Between frames the host
    // sleeps until getNextFrameTime().
    bool start();
    bool step();
    void finish();
    [[nodiscard]] double getNextFrameTime() const { return nextFrame; }

private:
    double lastFrame = 0;
    double nextFrame = 0;
    bool wasAnimating = true;
    bool firstFrameDone = false;

    // Opens a web address outside the app (http, https or file only).
    // Returns whether the address was handed on.
    bool openURL(const std::string& url);
};

}  // namespace kite
