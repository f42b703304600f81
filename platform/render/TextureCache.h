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
// Where the renderer filters magnified pictures smoothly (a GPU), a soft
// picture (a blurred shadow) is held with a half or a quarter of its pixels
// in each direction when, drawn back at its size, it shows the same to
// within a few levels of 255 (softReduction). A large picture is measured on
// a thread of its own once it has been made, and held reduced from then on
// (the window's first frame does not wait for it). A photo shown whole is
// held as its own planes there instead, where the renderer draws them.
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
    // The most a soft picture is reduced by.
    static constexpr int softestReduction = 4;
    // The largest factor (4 or 2) by which this picture, reduced and drawn
    // magnified back to its size with bilinear filtering, still gives each
    // of its pixels over any backdrop to within a few levels; 1 when none
    // does (or it is small). `reduced`, when given, receives the picture
    // reduced by that factor.
    static int softReduction(const Image& image, Image* reduced = nullptr);
    // The factor the picture of this file is held reduced by (1 when whole
    // or not held).
    [[nodiscard]] int getReduction(const std::string& file) const;
    // The part of getReduction due to the window's scale, which the next
    // start may reduce the picture by ahead.
    [[nodiscard]] int getWindowReduction(const std::string& file) const;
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
        int softness = 1;  // its softReduction, where the renderer magnifies smoothly
        float scale = 0;   // the window's scale it was reduced for
    };
    // Reduced for the window's scale, or by `softness` where that is more.
    static Prepared hold(Image image, float scale, int softness);
    // Whether the platform's renderer magnifies smoothly.
    static bool smoothRenderer();
    // The factor a picture may be held reduced by for its softness, as far as
    // known (1 where not measured, or the renderer does not magnify smoothly).
    [[nodiscard]] int knownSoftness(const std::string& file) const;
    // Queues measuring a picture just made, where that may pay.
    void measureSoftness(const std::string& file, const Texture& texture);
    // Between frames: takes in one finished measurement (the texture then
    // gets its reduced pixels), or starts the next one.
    void softenOne();
    // Runs makeOnePreloaded and softenOne at the end of every frame.
    void hookEachFrame();
    static bool readFile(const std::string& file, std::vector<std::uint8_t>& bytes, std::string& why);
    // Decoded and reduced for the window's scale, or as the decoder had it
    // reduced already when that is the same.
    bool decodeForDrawing(const std::string& file, int softness, Prepared& out, std::string& why) const;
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
    bool madeEachFrame = false;  // hookEachFrame has run
#endif
    // Pictures being decoded ahead, each batch by one task.
    struct Batch;
    std::map<std::string, std::pair<std::shared_ptr<Batch>, std::size_t>> preloading;
    // What measuring a picture found: its softness (0 when it could not be
    // decoded) and the picture reduced by it, or a photo's planes.
    struct Measured {
        int softness = 0;
        Image reduced;
        PlanarImage planes;
    };
    // Pictures waiting to be measured (no task yet), or being measured.
    std::map<std::string, std::future<Measured>> softening;
    std::map<std::string, int> softnessOf;  // measured since the cache was cleared
    std::set<std::string> planarFiles;      // photos a renderer held as planes
    float pixelScale = 0;  // the window's scale the textures were made for
    unsigned long sweeps = 0;
};

}  // namespace kite
