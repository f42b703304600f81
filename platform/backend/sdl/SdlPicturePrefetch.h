#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "render/ImageDecoder.h"

struct SDL_Thread;

namespace kite {

// Pictures decoded ahead on a second thread while the window and its
// renderer are being made: the ones the last start showed in its first
// frame (the list is written then), in that order. A picture is served
// only for the very bytes it was decoded from, so a file changed since is
// decoded afresh, and one that failed here is decoded (and reported) as if
// nothing had been fetched.
//
// The worker uses SDL_image and its own surfaces only. SDL_image keeps
// unguarded state, so no other thread may decode while it runs: take()
// returns a picture as soon as the worker has finished it and otherwise
// waits for the worker to end, and every decode of the backend goes
// through take() or wait(). Any thread may call them (the texture cache
// also decodes on a thread of its own).
class SdlPicturePrefetch {
public:
    // Starts decoding these files (full paths) at once; each reduced by its
    // factor in `reductions` (TextureCache::reduce), where one is given.
    explicit SdlPicturePrefetch(std::vector<std::string> paths, const std::vector<int>& reductions = {});
    ~SdlPicturePrefetch();
    SdlPicturePrefetch(const SdlPicturePrefetch&) = delete;
    SdlPicturePrefetch& operator=(const SdlPicturePrefetch&) = delete;

    // Moves the picture decoded from exactly these bytes into `out` (once)
    // and returns true, or, once the worker has ended without one, false.
    // Without `reduction` only a whole picture is given; with it, a reduced
    // one too, saying by how much and from what size.
    bool take(const std::vector<std::uint8_t>& bytes, Image& out, int* reduction = nullptr, int* fullWidth = nullptr,
              int* fullHeight = nullptr);
    // Waits until the worker has ended (before any other use of SDL_image).
    void wait();
    // Waits for the worker and lets go of what was not taken.
    void release();
    // Pictures served so far, and decoded but not (yet) taken.
    [[nodiscard]] int getTaken();
    [[nodiscard]] int getHeld();

    // The list of the pictures to fetch, in the data directory: one asset
    // name a line, followed by a tab and the factor it was reduced by when
    // it was (a large picture in a small window). Names that are absolute or
    // climb out of the asset folders are ignored.
    static std::vector<std::string> readList(const std::string& file, std::vector<int>* reductions = nullptr);
    static bool writeList(const std::string& file, const std::vector<std::string>& names,
                          const std::vector<int>& reductions = {});
    static constexpr const char* listFileName = "first-frame-pictures";

private:
    struct Entry {
        std::string path;
        std::vector<std::uint8_t> bytes;
        Image image;
        int reduction = 1;  // asked for, and given once ready
        int fullWidth = 0, fullHeight = 0;
        bool ready = false;
    };
    // Under `lock`. The worker writes an entry before it counts it done
    // and never touches it after; entries and the vector itself are left
    // alone by everyone else until it has been joined.
    bool takeAmong(std::size_t from, std::size_t to, const std::vector<std::uint8_t>& bytes, Image& out,
                   int* reduction, int* fullWidth, int* fullHeight);
    // The worker: reads and decodes each file in turn.
    void decodeAll();

    std::vector<Entry> entries;
    std::mutex lock;
    std::condition_variable progressed;
    std::size_t done = 0;
    SDL_Thread* worker = nullptr;
    bool joining = false;  // a thread is waiting for the worker to end
    bool joined = true;    // no worker, or it has ended
    int taken = 0;
};

}  // namespace kite
