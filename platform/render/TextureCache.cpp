#include "render/TextureCache.h"

#include "core/Log.h"
#include "render/ImageDecoder.h"
#include "render/Renderer.h"
#include "store/FileUtils.h"
#include "system/Platform.h"

namespace kite {

TextureCache* TextureCache::getInstance()
{
    static TextureCache* cache = new TextureCache();
    return cache;
}

RefPtr<Texture> TextureCache::load(const std::string& file)
{
    if (file.empty()) return nullptr;
    auto known = textures.find(file);
    if (known != textures.end()) return known->second;
    if (failed.count(file)) return nullptr;

    // Each failure is logged once per file: a sprite made every frame from a
    // missing file would otherwise flood the log.
    auto fail = [&](const char* why) {
        failed.insert(file);
        log("Image %s %s: drawing nothing in its place", file.c_str(), why);
        return RefPtr<Texture>();
    };

    Platform* platform = Platform::get();
    Renderer* renderer = platform ? platform->getRenderer() : nullptr;
    ImageDecoder* decoder = ImageDecoder::getInstance();
    if (!renderer || !decoder) return fail("cannot be loaded before the window exists");

    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) return fail("not found");
    const std::vector<std::uint8_t> bytes = FileUtils::getInstance()->getData(path);
    if (bytes.empty()) return fail("cannot be read");
    Image image;
    if (!decoder->decode(bytes, image) || image.width <= 0 || image.height <= 0)
        return fail("is not a picture");

    RefPtr<Texture> texture = renderer->createTexture(image.width, image.height, image.pixels.data());
    if (!texture) return fail("could not be made into a texture");
    textures[file] = texture;
    return texture;
}

void TextureCache::clear()
{
    textures.clear();
    failed.clear();
}

}  // namespace kite
