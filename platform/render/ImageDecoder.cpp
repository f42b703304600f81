#include "render/ImageDecoder.h"

#include "core/Log.h"

namespace kite {

namespace {

// Stands in until a backend installs its decoder, so a picture asked for
// before that (or in a tool without pictures) is simply not there.
class NoImageDecoder : public ImageDecoder {
public:
    bool decode(const std::vector<std::uint8_t>&, Image&) override
    {
        sayOnce();
        return false;
    }
    bool savePng(const std::string&, const Image&) override
    {
        sayOnce();
        return false;
    }

private:
    void sayOnce()
    {
        if (said) return;
        said = true;
        KITE_LOG_WARNING("Image: no image decoder is installed; pictures are neither read nor written");
    }
    bool said = false;
};

std::unique_ptr<ImageDecoder>& installed()
{
    static std::unique_ptr<ImageDecoder> decoder;
    return decoder;
}

}  // namespace

ImageDecoder* ImageDecoder::getInstance()
{
    auto& decoder = installed();
    if (!decoder) decoder = std::make_unique<NoImageDecoder>();
    return decoder.get();
}

void ImageDecoder::setInstance(std::unique_ptr<ImageDecoder> decoder)
{
    installed() = std::move(decoder);
}

}  // namespace kite
