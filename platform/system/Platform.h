#pragma once
#include <string>

#include "core/Geometry.h"

namespace kite {

class Renderer;
struct SurfaceAttributes;

// What a backend (SDL window, or headless memory) supplies to the engine.
class Platform {
public:
    virtual ~Platform() = default;
    static Platform* get();
    // The platform in use; the caller keeps ownership.
    static void set(Platform* platform);

    // Makes the window (or memory frame) and its renderer; false on failure.
    virtual bool createWindow(const std::string& title, const SurfaceAttributes& attributes) = 0;
    virtual Size getFramePixels() const = 0;
    virtual Renderer* getRenderer() = 0;

    // Monotonic seconds.
    virtual double now() = 0;
    // Delivers pending input to the director's dispatcher and the text input
    // target, and window events (resize, minimise, restore, close) to the
    // director and the application.
    virtual void pollEvents() = 0;
    // Sleeps until the given time of now() (headless: advances its clock).
    virtual void waitUntil(double seconds) = 0;

    // Soft keyboard / IME on and off; the rectangle is the field, in pixels.
    virtual void startTextInput(const Rect& pixels) = 0;
    virtual void stopTextInput() = 0;
    virtual std::string getClipboardText() = 0;
    virtual void setClipboardText(const std::string&) {}

    // The pointer's look over what lies under it (a hand over buttons, an
    // I-beam over fields); backends without a pointer ignore it.
    enum class Cursor { Arrow, Hand, IBeam };
    virtual void setCursor(Cursor) {}
    // Gives memory the process has freed back to the system where the
    // allocator keeps it (glibc keeps freed heap pages); the director calls
    // it when the screen goes still.
    virtual void returnFreedMemory() {}

    // Links that open the app with data in their fragment (the part after
    // '#', which never reaches a server). The fragment the app was opened
    // with, once; empty where the app has no address.
    virtual std::string takeLaunchFragment() { return {}; }
    // Whether the app has an address that links can open (the browser).
    virtual bool canShareLinks() const { return false; }
    // Puts a link to the app with this fragment on the clipboard and offers
    // it to the system's share sheet where there is one; false on failure.
    virtual bool shareLink(const std::string&) { return false; }

    // Where files cannot be dropped on the app (a phone's browser), the
    // system's file picker: a text file the user picks arrives later through
    // Application::onTextDropped.
    virtual bool canPickTextFile() const { return false; }
    virtual void pickTextFile() {}

    // The app's first frame is on screen (what a start prepares for it may
    // be let go, and noted for the next start).
    virtual void firstFrameShown() {}
};

}  // namespace kite
