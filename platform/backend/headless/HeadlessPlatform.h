#pragma once
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/KeyCode.h"
#include "system/Platform.h"

namespace kite {

// The backend tests run on: a frame in memory drawn by SDL's software
// renderer (no display needed, the same pixels every run), a clock that
// moves only when told, input queued by the test, and a clipboard string.
class HeadlessPlatform : public Platform {
public:
    struct InputEvent {
        enum class Type {
            TouchBegan,
            TouchMoved,
            TouchEnded,
            TouchCancelled,
            KeyPressed,
            KeyReleased,
            Text,
            Composition,
            Paste,
            Dropped,
            Scroll,
            Hover,
            MouseLeft,
            Background,
            Foreground,
            Close
        };
        Type type = Type::TouchBegan;
        Vec2 location;  // design units
        KeyCode key = KeyCode::None;
        KeyModifiers modifiers = KeyModifiers::None;
        std::string text;
        std::string name;  // a dropped file's name
        int cursor = 0;
        float dx = 0, dy = 0;
    };

    explicit HeadlessPlatform(Size framePixels);
    ~HeadlessPlatform() override;

    bool createWindow(const std::string& title, const SurfaceAttributes& attributes) override;
    [[nodiscard]] Size getFramePixels() const override { return frame; }
    Renderer* getRenderer() override { return renderer.get(); }
    double now() override { return clock; }
    void pollEvents() override;
    // Moves the clock on to that time at once.
    void waitUntil(double seconds) override;
    void startTextInput(const Rect& pixels) override;
    void stopTextInput() override;
    std::string getClipboardText() override { return clipboard; }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    void setCursor(Cursor shape) override { cursor = shape; }
    std::string takeLaunchFragment() override { return std::exchange(launchFragment, std::string()); }
    bool canShareLinks() const override { return sharing; }
    bool canPickTextFile() const override { return sharing; }
    void pickTextFile() override { ++pickRequests; }
    [[nodiscard]] int getPickRequests() const { return pickRequests; }
    // How often the director gave freed memory back (after a cache was drawn,
    // when the screen went still).
    void returnFreedMemory() override { ++memoryReturns; }
    [[nodiscard]] int getMemoryReturns() const { return memoryReturns; }
    bool shareLink(const std::string& fragment) override
    {
        sharedFragments.push_back(fragment);
        return sharing;
    }
    // What a link opened the app with, and whether links can be shared and
    // files picked (as in a browser).
    void setLaunchFragment(std::string fragment) { launchFragment = std::move(fragment); }
    void setSharing(bool value) { sharing = value; }
    [[nodiscard]] const std::vector<std::string>& getSharedFragments() const { return sharedFragments; }

    void post(InputEvent event) { queue.push_back(std::move(event)); }
    void advanceClock(double seconds) { clock += seconds; }
    [[nodiscard]] Cursor getCursor() const { return cursor; }
    [[nodiscard]] bool isTextInputActive() const { return textInputActive; }
    [[nodiscard]] const Rect& getTextInputRect() const { return textInputRect; }
    [[nodiscard]] const std::string& getWindowTitle() const { return title; }

private:
    Size frame;
    std::unique_ptr<Renderer> renderer;
    std::deque<InputEvent> queue;
    double clock = 0;
    std::string clipboard;
    std::string title;
    bool textInputActive = false;
    Cursor cursor = Cursor::Arrow;
    std::string launchFragment;
    bool sharing = false;
    int pickRequests = 0;
    int memoryReturns = 0;
    std::vector<std::string> sharedFragments;
    Rect textInputRect;
};

}  // namespace kite
