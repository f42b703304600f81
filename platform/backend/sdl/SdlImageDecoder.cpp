#include "backend/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <jpeglib.h>

#include "backend/sdl/SdlPicturePrefetch.h"
#include "core/Log.h"
#include "render/Renderer.h"

namespace kite {

namespace {

// JPEG's RGB bytes and PNG's RGBA bytes (what SDL_image gives for most
// pictures) go straight into the picture's pixels: SDL's conversion goes
// through a second whole-size surface and a slow per-pixel path, which for a
// full-screen background is most of its decoding time.
bool copyByteOrdered(SDL_Surface* loaded, Image& out)
{
    const Uint32 format = loaded->format->format;
    const int step = format == SDL_PIXELFORMAT_RGB24 ? 3 : format == SDL_PIXELFORMAT_RGBA32 ? 4 : 0;
    if (step == 0 || SDL_LockSurface(loaded) != 0) return false;
    out.width = loaded->w;
    out.height = loaded->h;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const Uint8* in = static_cast<const Uint8*>(loaded->pixels) + static_cast<std::ptrdiff_t>(y) * loaded->pitch;
        std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x, in += step) {
            row[x] = rgbaPixel(in[0], in[1], in[2], step == 4 ? in[3] : 255);
        }
    }
    SDL_UnlockSurface(loaded);
    return true;
}

// libjpeg reports a broken file by a jump back here (it must not return).
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1);
}

void jpegSilent(j_common_ptr) {}

bool isJpeg(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Errors reported to `errors` (jumping back to its setjmp), and no messages.
void useErrors(jpeg_decompress_struct& info, JpegErrors& errors)
{
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegSilent;
}

// JPEG decoded by libjpeg straight into the picture's pixels: its ABGR bytes
// are our 0xRRGGBBAA values as they lie in memory. SDL_image would decode
// into an RGB surface of its own first (for a full-screen background 9 MB
// more memory touched, and a pass to convert it, on the thread that decodes
// while the window opens). False, with `out` empty, for anything it does not
// read (then SDL_image tries).
bool decodeJpeg(const std::vector<std::uint8_t>& bytes, Image& out)
{
    if (!isJpeg(bytes)) return false;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    useErrors(info, errors);
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        out = Image{};
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Colour (or grey) pictures: CMYK ones are left to SDL_image.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    info.out_color_space = JCS_EXT_RGBA;
#else
    info.out_color_space = JCS_EXT_ABGR;
#endif
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    while (info.output_scanline < info.output_height) {
        auto* row = reinterpret_cast<JSAMPROW>(out.pixels.data() + static_cast<std::size_t>(info.output_scanline) *
                                                                       static_cast<std::size_t>(out.width));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// A 4:2:0 JPEG's planes through libjpeg's raw output: no upsampling and no
// colour conversion (the GPU does both as it draws).
bool decodeJpegPlanes(const std::vector<std::uint8_t>& bytes, PlanarImage& out)
{
    if (!isJpeg(bytes)) return false;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    useErrors(info, errors);
    // Rows of each plane as libjpeg hands them out (whole blocks wide).
    std::vector<std::uint8_t> band[3];
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        out = PlanarImage{};
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    const bool halved = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && info.num_components == 3 &&
                        info.jpeg_color_space == JCS_YCbCr && info.comp_info[0].h_samp_factor == 2 &&
                        info.comp_info[0].v_samp_factor == 2 && info.comp_info[1].h_samp_factor == 1 &&
                        info.comp_info[1].v_samp_factor == 1 && info.comp_info[2].h_samp_factor == 1 &&
                        info.comp_info[2].v_samp_factor == 1;
    if (!halved) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.raw_data_out = TRUE;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    const std::size_t width[3] = {static_cast<std::size_t>(out.width), static_cast<std::size_t>(out.width + 1) / 2,
                                  static_cast<std::size_t>(out.width + 1) / 2};
    const std::size_t height[3] = {static_cast<std::size_t>(out.height), static_cast<std::size_t>(out.height + 1) / 2,
                                   static_cast<std::size_t>(out.height + 1) / 2};
    std::vector<std::uint8_t>* planes[3] = {&out.luma, &out.blue, &out.red};
    // One call gives 16 rows of luma and 8 of each chroma plane.
    JSAMPROW rows[3][16];
    JSAMPARRAY sets[3] = {rows[0], rows[1], rows[2]};
    std::size_t stride[3];
    for (int c = 0; c < 3; ++c) {
        planes[c]->resize(width[c] * height[c]);
        stride[c] = static_cast<std::size_t>(info.comp_info[c].width_in_blocks) * DCTSIZE;
        const int count = c == 0 ? 16 : 8;
        band[c].resize(stride[c] * static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) rows[c][r] = band[c].data() + stride[c] * static_cast<std::size_t>(r);
    }
    for (std::size_t first = 0; info.output_scanline < info.output_height; first += 16) {
        jpeg_read_raw_data(&info, sets, 16);
        for (int c = 0; c < 3; ++c) {
            const std::size_t top = c == 0 ? first : first / 2;
            const std::size_t count = c == 0 ? 16 : 8;
            for (std::size_t r = 0; r < count && top + r < height[c]; ++r) {
                std::memcpy(planes[c]->data() + (top + r) * width[c], rows[c][r], width[c]);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

SDL_Surface* load(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty()) return nullptr;
    // Pictures are decoded on worker threads (ahead of the first frame, ahead
    // of the next view) as well as on the main one; SDL_image counts its
    // format initialisations in plain globals on every load, so one decode
    // runs at a time.
    static std::mutex decoding;
    const std::lock_guard<std::mutex> one(decoding);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? IMG_Load_RW(rw, 1) : nullptr;
}

}  // namespace

SdlImageDecoder::SdlImageDecoder() = default;

SdlImageDecoder::~SdlImageDecoder() = default;

void SdlImageDecoder::setPrefetch(std::unique_ptr<SdlPicturePrefetch> ahead)
{
    prefetch = std::move(ahead);
}

bool SdlImageDecoder::decodeByteOrdered(const std::vector<std::uint8_t>& bytes, Image& out)
{
    if (decodeJpeg(bytes, out)) return true;
    SDL_Surface* loaded = load(bytes);
    if (!loaded) return false;
    const bool done = copyByteOrdered(loaded, out);
    SDL_FreeSurface(loaded);
    return done;
}

bool SdlImageDecoder::decodeForDrawing(const std::vector<std::uint8_t>& bytes, Image& out, int& reduction,
                                       int& fullWidth, int& fullHeight)
{
    if (prefetch && prefetch->take(bytes, out, &reduction, &fullWidth, &fullHeight)) return true;
    return ImageDecoder::decodeForDrawing(bytes, out, reduction, fullWidth, fullHeight);
}

bool SdlImageDecoder::decode(const std::vector<std::uint8_t>& bytes, Image& out)
{
    if (prefetch && prefetch->take(bytes, out)) return true;
    if (decodeJpeg(bytes, out)) return true;
    SDL_Surface* loaded = load(bytes);
    if (!loaded) return false;
    if (copyByteOrdered(loaded, out)) {
        SDL_FreeSurface(loaded);
        return true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;

    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(
            out.pixels.data() + static_cast<std::size_t>(y) * out.width,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(out.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool SdlImageDecoder::decodePlanes(const std::vector<std::uint8_t>& bytes, PlanarImage& out)
{
    return decodeJpegPlanes(bytes, out);
}

bool SdlImageDecoder::savePng(const std::string& path, const Image& image)
{
    if (prefetch) prefetch->wait();
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
        return false;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) KITE_LOG_ERROR("Image: writing %s failed: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace kite
