/*
 * Turns PNG and JPEG bytes into pixels packed as 0xRRGGBBAA, and unpacks such pixels into RGBA
 * bytes to write a PNG. Both directions shift by value, so they mirror each other whatever the
 * machine's byte order. The bodies of both stb libraries are compiled here, so a second source
 * file defining the same implementation macros would clash at link time.
 */
#include "backend/web/WebImageDecoder.h"

#include <climits>

#include "backend/web/WebGraphics.h"
#include "core/Log.h"

// The two formats the app's pictures come in; the others would only make
// the module larger.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace kite {

void installWebImages()
{
    // Calling this again keeps the decoder already installed.
    if (!dynamic_cast<WebImageDecoder*>(ImageDecoder::getInstance())) {
        ImageDecoder::setInstance(std::make_unique<WebImageDecoder>());
    }
}

bool WebImageDecoder::decode(const std::vector<std::uint8_t>& bytes, Image& out)
{
    // stb takes the length as an int, so a longer buffer could not be passed whole.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which lets the loop below step four bytes
    // per pixel.
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    // On failure `out` is still untouched.
    if (!rgba) return false;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * h);
    const stbi_uc* p = rgba;
    for (std::uint32_t& pixel : out.pixels) {
        // Bytes 12 34 56 FF (hex) become 0x123456FF.
        pixel = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        p += 4;
    }
    stbi_image_free(rgba);
    return true;
}

bool WebImageDecoder::savePng(const std::string& path, const Image& image)
{
    // Spare pixels beyond width x height are accepted and not written.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(image.width) * image.height * 4);
    std::uint8_t* b = bytes.data();
    for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
        const std::uint32_t p = image.pixels[i];
        *b++ = static_cast<std::uint8_t>(p >> 24);
        *b++ = static_cast<std::uint8_t>(p >> 16);
        *b++ = static_cast<std::uint8_t>(p >> 8);
        *b++ = static_cast<std::uint8_t>(p);
    }
    const bool ok =
        stbi_write_png(path.c_str(), image.width, image.height, 4, bytes.data(), image.width * 4) != 0;
    if (!ok) log("Writing %s failed", path.c_str());
    return ok;
}

}  // namespace kite
