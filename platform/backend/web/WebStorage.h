#pragma once

namespace kite {

// The app's writable directory on the page: files in memory, kept in
// IndexedDB (WebStorage.pre.js reads them in before main and stores what
// each frame changed). When the browser refuses or runs out of storage the
// app runs on in memory, with one log line and a short notice on the page.
class WebStorage {
public:
    // The directory the app writes to.
    static constexpr const char* directory = "/data/rotaselect/";

    // Before the app starts: makes the directory the app's writable path and
    // reports storage that could not be opened. False when the browser has
    // no IndexedDB at all (the page then says so).
    static bool start();
    // After each frame: stores what the frame changed (at most one store
    // runs; the next one follows when it ends).
    static void endOfFrame();
    // The page is hidden and may be closed without another frame.
    static void pageHidden();
    // Storage failed after the start (full, or taken away).
    static void reportFailure();
};

}  // namespace kite
