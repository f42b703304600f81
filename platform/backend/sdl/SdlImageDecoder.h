#pragma once
#include <memory>

#include "render/ImageDecoder.h"

namespace kite {

class SdlPicturePrefetch;

// PNG and JPEG through SDL_image; pictures decoded ahead (a prefetch, when
// one is given) are served from there.
class SdlImageDecoder : public ImageDecoder {
public:
    SdlImageDecoder();
    ~SdlImageDecoder() override;
    bool decode(const std::vector<std::uint8_t>& bytes, Image& out) override;
    bool decodeForDrawing(const std::vector<std::uint8_t>& bytes, Image& out, int& reduction, int& fullWidth,
                          int& fullHeight) override;
    bool decodePlanes(const std::vector<std::uint8_t>& bytes, PlanarImage& out) override;
    bool savePng(const std::string& path, const Image& image) override;

    // Decodes only what SDL_image gives as RGB or RGBA bytes (JPEG, most
    // PNG), false for the rest; it uses no SDL conversion, so a second
    // thread may run it while no other thread uses SDL_image.
    static bool decodeByteOrdered(const std::vector<std::uint8_t>& bytes, Image& out);

    void setPrefetch(std::unique_ptr<SdlPicturePrefetch> ahead);
    [[nodiscard]] SdlPicturePrefetch* getPrefetch() const { return prefetch.get(); }

private:
    std::unique_ptr<SdlPicturePrefetch> prefetch;
};

}  // namespace kite
