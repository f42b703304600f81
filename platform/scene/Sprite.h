#pragma once
#include <string>

#include "scene/Node.h"

namespace kite {

// A picture from a PNG or JPEG file, drawn at its pixel size in design units.
// A sprite whose file is missing or broken logs the file name and draws
// nothing (its content size stays 0 × 0).
class Sprite : public Node {
public:
    // An empty sprite that gets its image later with setTexture.
    [[nodiscard]] static Sprite* create();
    [[nodiscard]] static Sprite* create(const std::string& file);
    bool init() override;
    virtual bool initWithFile(const std::string& file);

    // Replaces the image; the content size becomes the image's size.
    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    [[nodiscard]] Texture* getTexture() const { return texture; }
    [[nodiscard]] const std::string& getFile() const { return file; }

    void setFlippedX(bool value);
    void setFlippedY(bool value);

    void draw(const DrawContext& context) override;
    bool getDrawBounds(Rect& bounds) const override;
    // A large picture from a file lets its texture go while a render cache
    // above shows it (getTexture is null then) and takes it back from the
    // texture cache when drawn again.
    void onDrawnIntoCache() override;
    // Pictures of at least this many pixels (2 MB) let go so.
    static constexpr long largePicture = 1 << 19;

protected:
    Sprite();
    ~Sprite() override;

private:
    RefPtr<Texture> texture;
    std::string file;
    bool flippedX = false, flippedY = false;
    bool letGo = false;  // the texture of `file` went while a cache shows it
};

}  // namespace kite
