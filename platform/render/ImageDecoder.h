#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kite {

// A decoded picture: 0xRRGGBBAA pixels (see rgbaPixel), straight alpha,
// rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// A JPEG picture as its own planes (JFIF's full-range YCbCr): luma at full
// size, the two chroma planes at half size each way (rounded up); rows packed.
struct PlanarImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> luma, blue, red;  // Y, Cb, Cr
};

// Reads PNG and JPEG files into pixels and writes PNG files. The SDL backend
// installs the implementation at start-up.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Never null: until a backend installs its decoder (and after
    // setInstance(nullptr)) a stand-in reads and writes nothing and says so
    // once, as the audio engine falls back to silence.
    static ImageDecoder* getInstance();
    static void setInstance(std::unique_ptr<ImageDecoder> decoder);

    // False when the bytes are not a picture it can read.
    virtual bool decode(const std::vector<std::uint8_t>& bytes, Image& out) = 0;
    // For drawing: the picture, maybe already reduced (as TextureCache::reduce
    // does) by `reduction` from fullWidth x fullHeight. A decoder that
    // decoded it ahead at the size the last start drew it gives that; the
    // rest decode it whole (reduction 1).
    virtual bool decodeForDrawing(const std::vector<std::uint8_t>& bytes, Image& out, int& reduction, int& fullWidth,
                                  int& fullHeight)
    {
        reduction = 1;
        if (!decode(bytes, out)) return false;
        fullWidth = out.width;
        fullHeight = out.height;
        return true;
    }
    // A JPEG with chroma at half size each way (how photos are saved) as its
    // planes, undone no further; false for any other picture.
    virtual bool decodePlanes(const std::vector<std::uint8_t>& bytes, PlanarImage& out)
    {
        (void)bytes;
        (void)out;
        return false;
    }
    virtual bool savePng(const std::string& path, const Image& image) = 0;
};

}  // namespace kite
