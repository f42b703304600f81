#pragma once
#include "render/ImageDecoder.h"

namespace kite {

// PNG and JPEG through stb_image (decoding) and stb_image_write (PNG files),
// synchronous and without the browser: the engine asks for pictures in the
// middle of a frame.
class WebImageDecoder : public ImageDecoder {
public:
    bool decode(const std::vector<std::uint8_t>& bytes, Image& out) override;
    bool savePng(const std::string& path, const Image& image) override;
};

}  // namespace kite
