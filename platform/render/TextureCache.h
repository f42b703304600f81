#pragma once
#include <map>
#include <set>
#include <string>

#include "core/RefPtr.h"

namespace kite {

class Texture;

// Turns image files into textures, once per file; a file that cannot be
// read logs its name (once) and gives null. Textures are made on the
// platform's renderer.
class TextureCache {
public:
    static TextureCache* getInstance();
    RefPtr<Texture> load(const std::string& file);
    // Forgets every texture and every logged failure (a new renderer, or a
    // test starting afresh).
    void clear();

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture>> textures;
    std::set<std::string> failed;
};

}  // namespace kite
