#pragma once
#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/SdlRenderer.h"
#include "backend/sdl/SdlWindowPlacement.h"
#include "system/Platform.h"

namespace kite {

// The desktop backend: one SDL window and its renderer, SDL's events turned
// into touches, keys, text and window changes, and SDL's monotonic clock.
class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;

    bool createWindow(const std::string& title, const SurfaceAttributes& attributes) override;
    Size getFramePixels() const override;
    Renderer* getRenderer() override { return renderer.get(); }
    double now() override;
    void pollEvents() override;
    void waitUntil(double seconds) override;
    void startTextInput(const Rect& pixels) override;
    void stopTextInput() override;
    std::string getClipboardText() override;
    void setClipboardText(const std::string& text) override;
    void setCursor(Cursor shape) override;
    void returnFreedMemory() override;
    void firstFrameShown() override;

private:
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKey(const SDL_KeyboardEvent& event);
    Vec2 toDesign(int windowX, int windowY) const;
    void frameSizeChanged();
    void prefetchPictures();
    void setWindowIcon();
    void returnFreedMemoryBetweenFrames(double frameDue);

    SDL_Window* window = nullptr;
    // Made when first shown, by Cursor value.
    std::array<SDL_Cursor*, 3> cursors{};
    std::unique_ptr<SdlRenderer> renderer;
    SdlWindowPlacement placement;
    bool videoReady = false;
    bool fingerDown = false;
    bool minimised = false;
    Uint64 startCounter = 0;
    double counterFrequency = 1;
    // The pictures the last start showed first, as its list named them.
    std::vector<std::string> prefetched;
    std::vector<int> prefetchedReductions;  // the factor each was reduced by
    // When freed memory last went back (negative: not yet), and the
    // director's count of drawn frames then.
    double memoryReturnedAt = -1;
    unsigned long framesAtMemoryReturn = 0;
};

}  // namespace kite
