#include "render/TextureCache.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "core/Log.h"
#include "render/ImageDecoder.h"
#include "render/Renderer.h"
#include "store/FileUtils.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"

namespace kite {

namespace {

// Pictures smaller than this cost little to draw: they keep every pixel, so
// a node scaled up still shows them sharp.
constexpr int smallestReduced = 512;

Renderer* platformRenderer()
{
    Platform* platform = Platform::get();
    return platform ? platform->getRenderer() : nullptr;
}

float currentPixelScale()
{
    const RenderView* view = Director::getInstance()->getRenderView();
    return view ? view->getScaleX() : 1.0f;
}

std::size_t pictureBytes(const Texture& texture)
{
    return static_cast<std::size_t>(texture.getPixelWidth()) * static_cast<std::size_t>(texture.getPixelHeight()) * 4;
}

}  // namespace

// One preload's pictures, prepared in order by one task. The task is the
// last member, so a batch dropped early waits for it before the pictures go.
struct TextureCache::Batch {
    std::vector<Prepared> pictures;
    std::vector<char> ready;
    std::future<void> task;
};

TextureCache* TextureCache::getInstance()
{
    static TextureCache* cache = new TextureCache();
    return cache;
}

int TextureCache::reductionFor(int width, int height, float scale)
{
    if (std::max(width, height) < smallestReduced || scale <= 0) return 1;
    int factor = 1;
    while (factor < largestReduction && scale * static_cast<float>(factor * 2) <= 1.0001f) factor *= 2;
    return factor;
}

namespace {

// The rounded average of four opaque pixels, two channels at a time: each
// 16-bit lane holds one channel's sum (at most 4 x 255 + 2), so no lane
// carries into the next.
std::uint32_t averageOpaque(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    constexpr std::uint32_t lanes = 0x00FF00FFu, half = 0x00020002u;
    const std::uint32_t low = (a & lanes) + (b & lanes) + (c & lanes) + (d & lanes) + half;
    const std::uint32_t high =
        ((a >> 8) & lanes) + ((b >> 8) & lanes) + ((c >> 8) & lanes) + ((d >> 8) & lanes) + half;
    return ((low >> 2) & lanes) | (((high >> 2) & lanes) << 8) | 0xFFu;
}

// One block's colours weighted by alpha, so transparent pixels lend no
// colour to the edges.
std::uint32_t averageWeighted(const Image& image, int ox, int oy, int factor)
{
    unsigned long r = 0, g = 0, b = 0, a = 0, n = 0;
    for (int y = oy * factor; y < std::min(image.height, (oy + 1) * factor); ++y) {
        for (int x = ox * factor; x < std::min(image.width, (ox + 1) * factor); ++x) {
            const Color4B c = pixelColor(image.pixels[static_cast<std::size_t>(y) * image.width + x]);
            r += static_cast<unsigned long>(c.r) * c.a;
            g += static_cast<unsigned long>(c.g) * c.a;
            b += static_cast<unsigned long>(c.b) * c.a;
            a += c.a;
            ++n;
        }
    }
    const auto channel = [a](unsigned long sum) { return static_cast<std::uint8_t>(a ? (sum + a / 2) / a : 0); };
    return rgbaPixel(channel(r), channel(g), channel(b), static_cast<std::uint8_t>((a + n / 2) / n));
}

// Rows [from, to) of `out`, `image` reduced by `factor` (out sized already).
void reduceRows(const Image& image, int factor, Image& out, int from, int to)
{
    for (int oy = from; oy < to; ++oy) {
        std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(oy) * out.width;
        int ox = 0;
        // A whole opaque block of a halving (all of a photo) weighs every
        // pixel alike: the plain average, the same values as the weighted
        // rule, several times faster (a full-screen background is halved at
        // every start in a half-size window).
        if (factor == 2 && oy * 2 + 1 < image.height) {
            const std::uint32_t* top = image.pixels.data() + static_cast<std::size_t>(oy) * 2 * image.width;
            const std::uint32_t* bottom = top + image.width;
            for (; ox < image.width / 2; ++ox, top += 2, bottom += 2) {
                row[ox] = (top[0] & top[1] & bottom[0] & bottom[1] & 0xFFu) == 0xFFu
                              ? averageOpaque(top[0], top[1], bottom[0], bottom[1])
                              : averageWeighted(image, ox, oy, factor);
            }
        }
        for (; ox < out.width; ++ox) row[ox] = averageWeighted(image, ox, oy, factor);
    }
}

Image reducedSize(const Image& image, int factor)
{
    Image out;
    out.width = (image.width + factor - 1) / factor;
    out.height = (image.height + factor - 1) / factor;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    return out;
}

// How far, in levels of 255, a soft picture drawn from its reduced pixels
// may stray from its own: 2%, less than the eye tells apart in a soft
// gradient.
constexpr int softTolerance = 5;

// Where a GPU samples a picture held with `held` pixels across and drawn
// `size` pixels across: for each pixel, the two texels around the pixel's
// centre and the second one's weight in 1/256 (bilinear, clamped at the
// edges).
struct Tap {
    int first = 0, second = 0, weight = 0;
};

std::vector<Tap> tapsFor(int size, int held)
{
    std::vector<Tap> taps(static_cast<std::size_t>(size));
    for (int x = 0; x < size; ++x) {
        const double at = (x + 0.5) * held / size - 0.5;
        Tap& tap = taps[static_cast<std::size_t>(x)];
        if (at <= 0) continue;
        tap.first = std::min(static_cast<int>(at), held - 1);
        tap.second = std::min(tap.first + 1, held - 1);
        tap.weight = static_cast<int>((at - tap.first) * 256 + 0.5);
    }
    return taps;
}

// Whether `image` reduced by `factor`, drawn magnified back to its size as a
// GPU filters it (straight alpha, then blended), gives every pixel over any
// backdrop within softTolerance. The reduced rows are made as the check
// first needs them, so a sharp picture is given up on at its first sharp
// edge; `reduced` is whole when the check passes.
bool reproducedBy(const Image& image, int factor, Image& reduced)
{
    reduced = reducedSize(image, factor);
    const std::vector<Tap> columns = tapsFor(image.width, reduced.width);
    const std::vector<Tap> rows = tapsFor(image.height, reduced.height);
    const auto width = static_cast<std::size_t>(image.width);
    // A reduced row filtered across, for each pixel of the picture's width:
    // its four channels (0-255), the two rows the pixels lie between kept.
    std::vector<float> across[2] = {std::vector<float>(width * 4), std::vector<float>(width * 4)};
    int acrossRow[2] = {-1, -1};
    int rowsMade = 0;
    auto filteredAcross = [&](int row) -> const float* {
        for (int k = 0; k < 2; ++k) {
            if (acrossRow[k] == row) return across[k].data();
        }
        if (row >= rowsMade) {
            reduceRows(image, factor, reduced, rowsMade, row + 1);
            rowsMade = row + 1;
        }
        // The older of the two goes.
        const int slot = acrossRow[0] < acrossRow[1] ? 0 : 1;
        acrossRow[slot] = row;
        float* out = across[slot].data();
        const std::uint32_t* texels = reduced.pixels.data() + static_cast<std::size_t>(row) * reduced.width;
        for (std::size_t x = 0; x < width; ++x, out += 4) {
            const Tap& tap = columns[x];
            const std::uint32_t a = texels[tap.first], b = texels[tap.second];
            const float weight = static_cast<float>(tap.weight) / 256.0f;
            for (int k = 0; k < 4; ++k) {
                const int shift = 24 - 8 * k;
                const auto first = static_cast<float>((a >> shift) & 0xFFu);
                const auto second = static_cast<float>((b >> shift) & 0xFFu);
                out[k] = first + (second - first) * weight;
            }
        }
        return across[slot].data();
    };
    constexpr float tolerance = softTolerance;
    for (int y = 0; y < image.height; ++y) {
        const Tap& down = rows[static_cast<std::size_t>(y)];
        const float* upper = filteredAcross(down.first);
        const float* lower = filteredAcross(down.second);
        const float weight = static_cast<float>(down.weight) / 256.0f;
        const std::uint32_t* own = image.pixels.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x, upper += 4, lower += 4) {
            const float alpha = upper[3] + (lower[3] - upper[3]) * weight;
            const std::uint32_t mine = own[x];
            const auto mineAlpha = static_cast<float>(mine & 0xFFu);
            if (alpha == 0 && mineAlpha == 0) continue;
            // Over a backdrop d a pixel shows colour x alpha + d x (1 - alpha):
            // the difference is largest over black or over white.
            const float alphaDifference = alpha - mineAlpha;
            for (int k = 0; k < 3; ++k) {
                const float channel = upper[k] + (lower[k] - upper[k]) * weight;
                const auto mineChannel = static_cast<float>((mine >> (24 - 8 * k)) & 0xFFu);
                const float colour = (channel * alpha - mineChannel * mineAlpha) / 255.0f;
                if (std::abs(colour) > tolerance || std::abs(colour - alphaDifference) > tolerance) return false;
            }
        }
    }
    return true;
}

}  // namespace

Image TextureCache::reduce(const Image& image, int factor)
{
    if (factor <= 1) return image;
    Image out = reducedSize(image, factor);
    reduceRows(image, factor, out, 0, out.height);
    return out;
}

int TextureCache::softReduction(const Image& image, Image* reduced)
{
    if (std::max(image.width, image.height) < smallestReduced ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        return 1;
    }
    // A picture that does not survive halving does not survive quartering.
    int soft = 1;
    for (int factor = 2; factor <= softestReduction; factor *= 2) {
        Image held;
        if (!reproducedBy(image, factor, held)) break;
        soft = factor;
        if (reduced) *reduced = std::move(held);
    }
    return soft;
}

bool TextureCache::readFile(const std::string& file, std::vector<std::uint8_t>& bytes, std::string& why)
{
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        why = "not found";
        return false;
    }
    bytes = FileUtils::getInstance()->getData(path);
    if (bytes.empty()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

bool TextureCache::decode(const std::string& file, Image& image, std::string& why) const
{
    std::vector<std::uint8_t> bytes;
    if (!readFile(file, bytes, why)) return false;
    if (!ImageDecoder::getInstance()->decode(bytes, image) || image.width <= 0 || image.height <= 0) {
        why = "is not a picture";
        return false;
    }
    return true;
}

bool TextureCache::decodeForDrawing(const std::string& file, int softness, Prepared& out, std::string& why) const
{
    std::vector<std::uint8_t> bytes;
    if (!readFile(file, bytes, why)) return false;
    ImageDecoder* decoder = ImageDecoder::getInstance();
    Image image;
    int reduction = 1, fullWidth = 0, fullHeight = 0;
    bool decoded = decoder->decodeForDrawing(bytes, image, reduction, fullWidth, fullHeight);
    if (decoded && reduction > 1) {
        // Reduced ahead as the last start drew it: kept when this window
        // wants the same, else decoded again whole.
        if (reduction == std::max(reductionFor(fullWidth, fullHeight, pixelScale), softness)) {
            out.held = std::move(image);
            out.width = fullWidth;
            out.height = fullHeight;
            out.scale = pixelScale;
            out.reduction = reduction;
            out.softness = softness;
            return true;
        }
        decoded = decoder->decode(bytes, image);
    }
    if (!decoded || image.width <= 0 || image.height <= 0) {
        why = "is not a picture";
        return false;
    }
    out = hold(std::move(image), pixelScale, softness);
    return true;
}

TextureCache::Prepared TextureCache::hold(Image image, float scale, int softness)
{
    Prepared out;
    out.width = image.width;
    out.height = image.height;
    out.scale = scale;
    out.softness = std::max(softness, 1);
    out.reduction = std::max(reductionFor(image.width, image.height, scale), out.softness);
    // Kept at full size, the decoded pixels are moved, not copied: a copy of
    // a full-screen picture costs milliseconds of the start.
    out.held = out.reduction > 1 ? reduce(image, out.reduction) : std::move(image);
    return out;
}

bool TextureCache::smoothRenderer()
{
    const Renderer* renderer = platformRenderer();
    return renderer && renderer->magnifiesSmoothly();
}

int TextureCache::knownSoftness(const std::string& file) const
{
    if (!smoothRenderer()) return 1;
    auto it = softnessOf.find(file);
    return it == softnessOf.end() ? 1 : it->second;
}

void TextureCache::measureSoftness(const std::string& file, const Texture& texture)
{
#ifdef __EMSCRIPTEN__
    // No threads to measure on in the browser build: pictures stay whole.
    (void)file;
    (void)texture;
#else
    // A photo held as planes is held so again whenever it is made anew.
    if (!smoothRenderer() || (softnessOf.count(file) && !planarFiles.count(file)) || softening.count(file) ||
        std::max(texture.getWidth(), texture.getHeight()) < smallestReduced) {
        return;
    }
    softening[file] = std::future<Measured>{};
    hookEachFrame();
#endif
}

void TextureCache::softenOne()
{
    for (auto it = softening.begin(); it != softening.end(); ++it) {
        std::future<Measured>& task = it->second;
        if (!task.valid()) continue;
        // One picture at a time.
        if (task.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        const std::string file = it->first;
        Measured measured;
        try {
            measured = task.get();
        } catch (const std::exception&) {
            measured.softness = 0;
        }
        softening.erase(it);
        if (measured.softness <= 0) return;  // not measured: tried again when next made
        softnessOf[file] = measured.softness;
        auto entry = textures.find(file);
        Renderer* renderer = platformRenderer();
        if (entry == textures.end() || !renderer) return;
        if (measured.planes.width > 0) {
            planarFiles.insert(file);
            // Still held whole, at the planes' size.
            if (entry->second.reduction == 1 && entry->second.texture->getPixelWidth() == measured.planes.width &&
                entry->second.texture->getPixelHeight() == measured.planes.height) {
                renderer->replacePlanes(entry->second.texture, measured.planes);
            }
            return;
        }
        const int factor = measured.softness;
        if (factor <= 1 || entry->second.reduction >= factor) return;
        const Image& reduced = measured.reduced;
        if (renderer->replacePixels(entry->second.texture, reduced.width, reduced.height, reduced.pixels.data())) {
            entry->second.reduction = factor;
        }
        return;
    }
    // None while pictures are being decoded ahead for a view about to open,
    // nor before the window's first frame is out (these hooks run before a
    // frame is drawn, and a decoding thread would share the cores with it).
    if (softening.empty() || !preloading.empty() || Director::getInstance()->getDrawnFrameCount() < 1) return;
    const std::string file = softening.begin()->first;
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!readFile(file, bytes, why)) {
        softening.erase(file);
        return;
    }
    ImageDecoder* decoder = ImageDecoder::getInstance();
    // Planes pay only for a picture held whole, on a renderer that draws them.
    const Renderer* renderer = platformRenderer();
    const auto entry = textures.find(file);
    const bool planes =
        renderer && renderer->holdsPlanes() && entry != textures.end() && entry->second.reduction == 1;
    try {
        softening.begin()->second =
            std::async(std::launch::async, [decoder, planes, bytes = std::move(bytes)]() -> Measured {
                Measured measured;
                if (planes && decoder->decodePlanes(bytes, measured.planes)) {
                    // A photo: as sharp as its planes, and held as them.
                    measured.softness = 1;
                    return measured;
                }
                Image image;
                if (!decoder->decode(bytes, image) || image.width <= 0 || image.height <= 0) return measured;
                measured.softness = softReduction(image, &measured.reduced);
                return measured;
            });
    } catch (const std::system_error&) {
        // No thread to be had: the picture stays whole.
        softnessOf[file] = 1;
        softening.erase(file);
    }
}

void TextureCache::preload(const std::vector<std::string>& files)
{
#ifdef __EMSCRIPTEN__
    // No threads in the browser build: each picture is decoded when loaded.
    (void)files;
#else
    if (pixelScale <= 0) pixelScale = currentPixelScale();
    auto batch = std::make_shared<Batch>();
    std::vector<std::string> queued;
    std::vector<std::vector<std::uint8_t>> bytes;
    // The files are read here (the file system's lookups are not shared
    // between threads); only decoding and reducing run on the worker.
    for (const std::string& file : files) {
        if (!file.empty()) awaited.insert(file);
        if (file.empty() || textures.count(file) || failed.count(file) || preloading.count(file)) continue;
        const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        std::vector<std::uint8_t> data =
            path.empty() ? std::vector<std::uint8_t>() : FileUtils::getInstance()->getData(path);
        // load tells what is wrong with a file that is missing or empty.
        if (data.empty()) continue;
        preloading[file] = {batch, bytes.size()};
        queued.push_back(file);
        bytes.push_back(std::move(data));
    }
    if (bytes.empty()) return;
    // Decoded pictures become textures one a frame (a big one takes a
    // software GL some milliseconds), while the view before shows.
    hookEachFrame();
    batch->pictures.resize(bytes.size());
    batch->ready.assign(bytes.size(), 0);
    ImageDecoder* decoder = ImageDecoder::getInstance();
    const float scale = pixelScale;
    std::vector<int> softness;
    for (const std::string& file : queued) softness.push_back(knownSoftness(file));
    try {
        batch->task = std::async(
            std::launch::async, [pictures = batch.get(), decoder, scale, softness, bytes = std::move(bytes)] {
                for (std::size_t i = 0; i < bytes.size(); ++i) {
                    Image image;
                    if (!decoder->decode(bytes[i], image) || image.width <= 0 || image.height <= 0) continue;
                    pictures->pictures[i] = hold(std::move(image), scale, softness[i]);
                    pictures->ready[i] = 1;
                }
            });
    } catch (const std::system_error&) {
        // No thread to be had: the pictures are decoded when loaded.
        for (const std::string& file : queued) preloading.erase(file);
    }
#endif
}

void TextureCache::hookEachFrame()
{
#ifndef __EMSCRIPTEN__
    if (madeEachFrame) return;
    madeEachFrame = true;
    Director::getInstance()->addEndOfFrameHook([] {
        TextureCache* cache = TextureCache::getInstance();
        cache->makeOnePreloaded();
        cache->softenOne();
    });
#endif
}

bool TextureCache::takePreloaded(const std::string& file, Prepared& out)
{
    auto it = preloading.find(file);
    if (it == preloading.end()) return false;
    const std::shared_ptr<Batch> batch = it->second.first;
    const std::size_t index = it->second.second;
    preloading.erase(it);
    if (batch->task.valid()) batch->task.wait();
    if (!batch->ready[index] || batch->pictures[index].scale != pixelScale ||
        batch->pictures[index].softness != knownSoftness(file)) {
        return false;
    }
    out = std::move(batch->pictures[index]);
    return true;
}

RefPtr<Texture> TextureCache::load(const std::string& file)
{
    awaited.erase(file);
    return make(file);
}

void TextureCache::makeOnePreloaded()
{
    for (const auto& [file, where] : preloading) {
        const std::future<void>& task = where.first->task;
        if (task.valid() && task.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        // A copy: making the texture takes the entry out of the map.
        const std::string ready = file;
        make(ready);
        return;
    }
}

RefPtr<Texture> TextureCache::make(const std::string& file)
{
    if (file.empty()) return nullptr;
    auto known = textures.find(file);
    if (known != textures.end()) return known->second.texture;
    if (failed.count(file)) return nullptr;

    // Each failure is logged once per file: a sprite made every frame from a
    // missing file would otherwise flood the log.
    auto fail = [&](const std::string& why) {
        failed.insert(file);
        KITE_LOG_WARNING("Image: %s %s: drawing nothing in its place", file.c_str(), why.c_str());
        return RefPtr<Texture>();
    };

    Renderer* renderer = platformRenderer();
    if (!renderer) return fail("cannot be loaded before the window exists");
    if (pixelScale <= 0) pixelScale = currentPixelScale();
    Prepared picture;
    if (!takePreloaded(file, picture)) {
        std::string why;
        if (!decodeForDrawing(file, knownSoftness(file), picture, why)) return fail(why);
    }
    RefPtr<Texture> texture =
        picture.held.pixels.size() == static_cast<std::size_t>(picture.held.width) * picture.held.height
            ? renderer->adoptTexture(picture.held.width, picture.held.height, std::move(picture.held.pixels))
            : nullptr;
    if (!texture) return fail("could not be made into a texture");
    texture->setLogicalSize(picture.width, picture.height);
    textures[file] = Entry{texture, picture.reduction, sweeps};
    measureSoftness(file, *texture);
    return texture;
}

void TextureCache::matchPixelScale()
{
    const float scale = currentPixelScale();
    if (scale == pixelScale) return;
    pixelScale = scale;
    Renderer* renderer = platformRenderer();
    if (!renderer) return;
    for (auto& [file, entry] : textures) {
        const int wanted =
            std::max(reductionFor(entry.texture->getWidth(), entry.texture->getHeight(), scale), knownSoftness(file));
        if (wanted == entry.reduction) continue;
        Image image;
        std::string why;
        // A file that went away since keeps the pixels it had.
        if (!decode(file, image, why)) continue;
        const Image held = reduce(image, wanted);
        if (renderer->replacePixels(entry.texture, held.width, held.height, held.pixels.data())) {
            entry.reduction = wanted;
            // Whole again: a photo may go back to its planes.
            if (wanted == 1) measureSoftness(file, *entry.texture);
        }
    }
}

void TextureCache::releaseUnused()
{
    ++sweeps;
    std::vector<std::map<std::string, Entry>::iterator> unused;
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        // The cache's own reference is the last one: nothing draws it. A
        // picture preloaded for the next view is about to be drawn.
        if (it->second.texture->getReferenceCount() > 1 || awaited.count(it->first))
            it->second.lastUsed = sweeps;
        else
            unused.push_back(it);
    }
    std::sort(unused.begin(), unused.end(),
              [](const auto& a, const auto& b) { return a->second.lastUsed > b->second.lastUsed; });
    std::size_t kept = 0;
    for (auto it : unused) {
        const std::size_t bytes = pictureBytes(*it->second.texture);
        if (kept + bytes <= unusedBudget) {
            kept += bytes;
            continue;
        }
        textures.erase(it);
    }
}

std::size_t TextureCache::getHeldBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [file, entry] : textures) bytes += pictureBytes(*entry.texture);
    return bytes;
}

int TextureCache::getReduction(const std::string& file) const
{
    auto it = textures.find(file);
    return it == textures.end() ? 1 : it->second.reduction;
}

int TextureCache::getWindowReduction(const std::string& file) const
{
    auto it = textures.find(file);
    if (it == textures.end()) return 1;
    return std::min(it->second.reduction,
                    reductionFor(it->second.texture->getWidth(), it->second.texture->getHeight(), pixelScale));
}

std::vector<std::string> TextureCache::getLoadedFiles() const
{
    std::vector<std::string> files;
    files.reserve(textures.size());
    for (const auto& [file, entry] : textures) files.push_back(file);
    return files;
}

void TextureCache::clear()
{
    // A measurement under way ends before what it measured goes.
    for (auto& [file, task] : softening) {
        if (task.valid()) task.wait();
    }
    softening.clear();
    softnessOf.clear();
    planarFiles.clear();
    preloading.clear();
    awaited.clear();
    textures.clear();
    failed.clear();
    pixelScale = 0;
}

}  // namespace kite
