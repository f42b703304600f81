#pragma once
#include <cstddef>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/RefPtr.h"
#include "render/ImageDecoder.h"

namespace kite {

class Texture;

// Turns image files into textures, once per file; a file that cannot be
// read logs its name (once) and gives null. Textures are made on the
// platform's renderer.
//
// Large pictures are held nearer the resolution the window shows them at:
// when the design area is drawn at half size or less, they are halved
// (box-filtered) when loaded, which saves memory and fill rate (a software
// GL holds 60 frames a second then). Their size stays the picture's own.
// When the window's scale crosses one half, they are loaded again.
//
// A picture nothing holds any more (no sprite draws it) stays only while
// the unused ones fit a small budget, the most recently used kept first:
// the small pictures of a view that comes and goes open without decoding
// again, while a large one nobody shows (another theme's background) goes.
class TextureCache {
public:
    static TextureCache* getInstance();
    RefPtr<Texture> load(const std::string& file);
    // Starts decoding pictures a view about to open will want, away from
    // the frame loop (on a worker thread where the platform has threads),
    // and makes their textures one a frame once decoded, so that their first
    // load costs nothing. Files already loaded, failed or on their way are
    // skipped; a failure is reported by load. Until loaded, they are kept
    // when nothing draws them (releaseUnused).
    void preload(const std::vector<std::string>& files);
    // Forgets every texture and every logged failure (a new renderer, or a
    // test starting afresh).
    void clear();
    // The files of the textures held now.
    [[nodiscard]] std::vector<std::string> getLoadedFiles() const;
    // Loads the pictures again if the window's scale now calls for another
    // reduction; the director calls it before drawing.
    void matchPixelScale();
    // Lets go of the pictures nothing else holds beyond the budget; the
    // director calls it before drawing and when the screen goes still.
    void releaseUnused();
    // Whether a picture is held, and the bytes of every held picture.
    [[nodiscard]] bool holds(const std::string& file) const { return textures.count(file) > 0; }
    [[nodiscard]] std::size_t getHeldBytes() const;
    // The bytes of pictures nothing else holds that may stay.
    static constexpr std::size_t unusedBudget = std::size_t{4} << 20;

    // The reduction for a picture of this size shown at this many pixels per
    // design unit: 1 or 2.
    static int reductionFor(int width, int height, float pixelScale);
    // The most a picture is reduced by (halving is where the fill rate
    // goes, a window half the design size; at smaller scales the picture
    // stays at half, so edges keep their sharpness).
    static constexpr int largestReduction = 2;
    // The factor the picture of this file is held reduced by (1 when whole
    // or not held).
    [[nodiscard]] int getReduction(const std::string& file) const;
    // A picture reduced by `factor`, averaging each factor x factor block
    // weighted by alpha.
    static Image reduce(const Image& image, int factor);

private:
    TextureCache() = default;
    bool decode(const std::string& file, Image& image, std::string& why) const;
    // A picture as it is held: decoded, then reduced for the window's scale.
    struct Prepared {
        Image held;
        int width = 0, height = 0;  // the picture's own size
        int reduction = 1;
        float scale = 0;  // the window's scale it was reduced for
    };
    static Prepared hold(Image image, float scale);
    static bool readFile(const std::string& file, std::vector<std::uint8_t>& bytes, std::string& why);
    // Decoded and reduced for the window's scale, or as the decoder had it
    // reduced already when that is the same.
    bool decodeForDrawing(const std::string& file, Prepared& out, std::string& why) const;
    // load without taking the file off the preloaded ones.
    RefPtr<Texture> make(const std::string& file);
    // Makes the texture of one picture preload has decoded, if any.
    void makeOnePreloaded();
    // What preload prepared for this file, waiting for it if need be; false
    // when there is none, it failed, or the window's scale changed since.
    bool takePreloaded(const std::string& file, Prepared& out);

    struct Entry {
        RefPtr<Texture> texture;
        int reduction = 1;
        unsigned long lastUsed = 0;  // the sweep that last saw it in use
    };
    std::map<std::string, Entry> textures;
    std::set<std::string> failed;
    // Files preloaded and not loaded since: kept when nothing draws them.
    std::set<std::string> awaited;
#ifndef __EMSCRIPTEN__
    bool madeEachFrame = false;  // makeOnePreloaded runs at the end of every frame
#endif
    // Pictures being decoded ahead, each batch by one task.
    struct Batch;
    std::map<std::string, std::pair<std::shared_ptr<Batch>, std::size_t>> preloading;
    float pixelScale = 0;  // the window's scale the textures were made for
    unsigned long sweeps = 0;
};

}  // namespace kite
