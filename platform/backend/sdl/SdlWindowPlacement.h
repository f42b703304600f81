#pragma once
#include <SDL.h>

#include <string>

#include "system/WindowGeometry.h"

namespace kite {

// Where the desktop window opens and how its place is kept: the size and
// position of the last launch (in a settings key of the engine's own), a
// minimum size, full screen on F11, and the display's scale factor.
class SdlWindowPlacement {
public:
    // The settings key the geometry is kept under.
    static constexpr const char* storeKey = "kite.desktop.windowGeometry";
    // The smallest window, in points at scale 1: the buttons are still
    // about 50 x 25 pixels and the text readable.
    static constexpr int minimumWidth = 360, minimumHeight = 480;

    // Chooses where the window opens; call once SDL's video has started.
    // ROTASELECT_WINDOW_SIZE ("WxH") gives the size and leaves the saved
    // place alone; otherwise the saved geometry when it is usable, else a
    // 3 : 4 portrait window nine tenths of the usable height.
    void choose();
    [[nodiscard]] int getX() const { return opening.x; }
    [[nodiscard]] int getY() const { return opening.y; }
    [[nodiscard]] int getWidth() const { return opening.width; }
    [[nodiscard]] int getHeight() const { return opening.height; }

    // Applies the minimum size and the saved maximised state to the new window.
    void apply(SDL_Window* window);
    // The window moved, changed size or was maximised or restored.
    void windowChanged(SDL_Window* window, double now);
    void toggleFullScreen(SDL_Window* window);
    // Saves a changed geometry once the window has been still for a moment
    // (a drag moves it every frame), or at once when the app is ending.
    void saveIfSettled(double now, bool ending);

private:
    float scaleFactor() const;
    std::vector<Rect> displays() const;

    WindowGeometry opening;
    // The last geometry of the window neither maximised nor full screen,
    // with the maximised flag of now.
    WindowGeometry normal;
    bool remembering = true;
    bool changed = false;
    double changedAt = 0;
    float scale = 1;
};

}  // namespace kite
