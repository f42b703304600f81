#pragma once
#include <memory>
#include <string>

#include "render/Renderer.h"
#include "system/Platform.h"

namespace kite {

class Application;

// The browser backend: a canvas filling the page at the device pixel ratio,
// the page's touches, mouse, wheel and keys, a real <input> over the field
// being edited, the back gesture through the history, and the page's
// visibility as background and foreground. It never blocks: the browser
// calls the frame loop (see runWebApp).
class WebPlatform : public Platform {
public:
    // `canvasSelector` names the page's canvas ("#canvas").
    explicit WebPlatform(std::string canvasSelector);
    ~WebPlatform() override;

    bool createWindow(const std::string& title, const SurfaceAttributes& attributes) override;
    Size getFramePixels() const override;
    Renderer* getRenderer() override { return renderer.get(); }
    double now() override;
    void pollEvents() override;
    void waitUntil(double) override {}
    void startTextInput(const Rect& pixels) override;
    void stopTextInput() override;
    std::string getClipboardText() override;
    void setClipboardText(const std::string& text) override;
    void setCursor(Cursor cursor) override;
    std::string takeLaunchFragment() override;
    bool canShareLinks() const override { return true; }
    bool shareLink(const std::string& fragment) override;
    bool canPickTextFile() const override { return true; }
    void pickTextFile() override;

    // From the page's event handlers (pixels of the canvas).
    void touch(int phase, float x, float y);
    void touchCancelled();
    void hover(float x, float y);
    void mouseLeft();
    void scroll(float x, float y, float notchesX, float notchesY);
    // A key (input/KeyCode.h) with its modifiers (KeyModifiers bits).
    void key(int code, bool down, unsigned modifiers);
    void back();
    void visibility(bool visible);
    void frameResized();
    void inputLeft();
    void paste(const std::string& text);
    void dropped(const std::string& text, const std::string& fileName);

private:
    Vec2 toDesign(float x, float y) const;
    bool editingAllowed() const;

    std::string canvasSelector;
    std::unique_ptr<Renderer> renderer;
    bool setUp = false;
    bool fingerDown = false;
    bool hidden = false;
    bool textInputOn = false;
    bool resizePending = false;
};

// Runs the app in the browser's frame loop: the page's storage, the
// window, then one step per animation frame; returns at once (the page
// keeps running). False when the app could not start. (The platform sends
// the log to the console from its construction, at the level the address
// asks for: ?log=debug.)
bool runWebApp(Application& app);

}  // namespace kite
