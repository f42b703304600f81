#pragma once
#include "render/ImageDecoder.h"

namespace kite {

// PNG and JPEG through SDL_image.
class SdlImageDecoder : public ImageDecoder {
public:
    bool decode(const std::vector<std::uint8_t>& bytes, Image& out) override;
    bool savePng(const std::string& path, const Image& image) override;
};

}  // namespace kite
