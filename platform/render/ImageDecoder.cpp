#include "render/ImageDecoder.h"

namespace kite {

namespace {
std::unique_ptr<ImageDecoder>& installed()
{
    static std::unique_ptr<ImageDecoder> decoder;
    return decoder;
}
}  // namespace

ImageDecoder* ImageDecoder::getInstance()
{
    return installed().get();
}

void ImageDecoder::setInstance(std::unique_ptr<ImageDecoder> decoder)
{
    installed() = std::move(decoder);
}

}  // namespace kite
