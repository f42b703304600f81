#include "render/FontRasterizer.h"

namespace kite {

namespace {
std::unique_ptr<FontRasterizer>& slot()
{
    static std::unique_ptr<FontRasterizer> rasterizer;
    return rasterizer;
}
}  // namespace

FontRasterizer* FontRasterizer::getInstance()
{
    return slot().get();
}

void FontRasterizer::setInstance(std::unique_ptr<FontRasterizer> rasterizer)
{
    slot() = std::move(rasterizer);
}

}  // namespace kite
