#pragma once
#include <string>

#include "scene/Node.h"

namespace kite {

// A picture stretched to a preferred size keeping its corners at their own
// size. The cap insets are the stretched centre of the picture, in its pixels
// (an empty rectangle: the middle third each way). An empty one draws nothing; text fields use it as a
// transparent background.
class NineSliceSprite : public Node {
public:
    [[nodiscard]] static NineSliceSprite* create();
    [[nodiscard]] static NineSliceSprite* create(const std::string& file, const Rect& capInsets);
    bool init() override;
    bool initWithFile(const std::string& file, const Rect& capInsets);

    void setPreferredSize(const Size& size) { setContentSize(size); }
    [[nodiscard]] const Size& getPreferredSize() const { return getContentSize(); }

    void draw(const DrawContext& context) override;
    bool getDrawBounds(Rect& bounds) const override;

protected:
    NineSliceSprite();
    ~NineSliceSprite() override;

private:
    RefPtr<Texture> texture;
    Rect capInsets;
};

}  // namespace kite
