/*
 * Picks the rectangle the desktop window opens with, then follows the window and stores its
 * geometry as text in the key-value store. choose() has to come first: it fixes the scale that
 * apply() uses for the minimum size and fills the geometry the getters return. Later,
 * windowChanged() only notes the new state and its time, and saveIfSettled() does the writing, so
 * both must be given times from the same clock, in seconds.
 */
#include "backend/sdl/SdlWindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "store/KeyValueStore.h"

namespace kite {

namespace {

// Seconds the window must stay as it is before its geometry is written.
constexpr double settleSeconds = 0.5;

}  // namespace

float SdlWindowPlacement::scaleFactor() const
{
    // On Wayland (and macOS) SDL counts in points and the drawable has the
    // extra pixels; X11 counts in pixels, so the scale is the desktop's:
    // GDK_SCALE when set, else the display's DPI against 96.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return 1;
    if (const char* gdk = std::getenv("GDK_SCALE")) {
        // atoi gives 0 for text that is not a number, so such a value, like one above 4, falls
        // through to the DPI.
        const int given = std::atoi(gdk);
        if (given >= 1 && given <= 4) return static_cast<float>(given);
    }
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) return 1;
    // In quarter steps, and only when clearly above 1: a DPI a little over
    // 96 is a normal screen.
    const float steps = std::round(dpi / 96.0f * 4) / 4;
    // 120 DPI gives round(5.0) / 4 = 1.25 and is kept; 100 DPI gives round(4.17) / 4 = 1 and stays
    // at 1.
    return steps >= 1.25f ? std::min(steps, 4.0f) : 1.0f;
}

std::vector<Rect> SdlWindowPlacement::displays() const
{
    std::vector<Rect> rects;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        // A display that SDL cannot describe is skipped, so the list may be empty and its indices
        // need not match SDL's.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) {
            rects.emplace_back(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                               static_cast<float>(r.h));
        }
    }
    return rects;
}

void SdlWindowPlacement::choose()
{
    scale = scaleFactor();
    const std::vector<Rect> screens = displays();
    const Rect primary = screens.empty() ? Rect(0, 0, 1024 * scale, 1280 * scale) : screens.front();

    // With 1080 usable pixels at scale 1 the height is min(1024, 972) = 972 and the width 972 * 3
    // / 4 = 729.
    opening.height = static_cast<int>(std::min(1024 * scale, primary.size.height * 9 / 10));
    opening.width = opening.height * 3 / 4;
    if (const char* given = std::getenv("ROTASELECT_WINDOW_SIZE")) {
        int gw = 0, gh = 0;
        char extra = 0;
        // The trailing %c catches leftovers: "800x600" converts two fields and passes, "800x600px"
        // converts three and is refused.
        if (std::sscanf(given, "%dx%d%c", &gw, &gh, &extra) == 2 && gw > 0 && gh > 0) {
            opening.width = gw;
            opening.height = gh;
            // This skips the saved geometry below and also stops saveIfSettled() from writing, so
            // a forced size never replaces the stored one.
            remembering = false;
        } else {
            KITE_LOG_WARNING("Window: ROTASELECT_WINDOW_SIZE=%s is not WIDTHxHEIGHT; using the default size",
                             given);
        }
    }
    opening.x = static_cast<int>(primary.getMidX()) - opening.width / 2;
    opening.y = static_cast<int>(primary.getMidY()) - opening.height / 2;

    if (remembering) {
        KeyValueStore* store = KeyValueStore::getInstance();
        if (store->has(storeKey)) {
            const std::string text = store->getString(storeKey);
            WindowGeometry saved;
            const Size minimum(minimumWidth * scale, minimumHeight * scale);
            if (WindowGeometry::parse(text, minimum, saved)) {
                opening = saved.placedOn(screens);
            } else {
                KITE_LOG_WARNING(
                    "Window: the saved window geometry \"%s\" is not usable; opening at the "
                    "default size",
                    text.c_str());
            }
        }
    }
    // A window that opens maximised reports no normal size of its own, so the opening rectangle
    // stands in until windowChanged() sees one.
    normal = opening;
}

void SdlWindowPlacement::apply(SDL_Window* window)
{
    SDL_SetWindowMinimumSize(window, static_cast<int>(minimumWidth * scale),
                             static_cast<int>(minimumHeight * scale));
    if (opening.maximised) SDL_MaximizeWindow(window);
}

void SdlWindowPlacement::windowChanged(SDL_Window* window, double now)
{
    const Uint32 flags = SDL_GetWindowFlags(window);
    // Leaving before anything is recorded keeps a full-screen or minimised geometry out of the
    // store.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) return;
    const bool maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    // A maximised window keeps the size it had before, to come back to.
    if (!maximised) {
        SDL_GetWindowPosition(window, &normal.x, &normal.y);
        SDL_GetWindowSize(window, &normal.width, &normal.height);
    }
    normal.maximised = maximised;
    changed = true;
    // Each change restarts the wait, so a long drag ends in one write.
    changedAt = now;
}

void SdlWindowPlacement::toggleFullScreen(SDL_Window* window)
{
    // SDL's desktop full-screen flag includes the plain full-screen bit, so this is true in either
    // mode and the toggle then leaves it.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        KITE_LOG_WARNING("Window: full screen could not be %s: %s", full ? "left" : "entered",
                         SDL_GetError());
    }
}

void SdlWindowPlacement::saveIfSettled(double now, bool ending)
{
    if (!changed || !remembering) return;
    // After a change at 10.0 a call at 10.3 returns here, and one at 10.5 writes.
    if (!ending && now - changedAt < settleSeconds) return;
    changed = false;
    KeyValueStore::getInstance()->setString(storeKey, normal.toString());
}

}  // namespace kite
