/*
 * Gives menu items their press, hover and run behaviour on top of Node. The create functions build
 * an item and run its init, which goes through initWithCallback before it attaches the sprites or
 * the label as children. From then on selected and unselected switch the pressed look, setHovered
 * changes the scale, and activate runs the stored action; none of these calls another. The image
 * item works out its look afresh from the pressed value, while the label item saves a colour on
 * press and needs the matching release to restore it.
 */
#include "ui/MenuItem.h"

#include "core/Log.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace kite {

// --- MenuItem ---------------------------------------------------------------

bool MenuItem::initWithCallback(Callback cb)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback = std::move(cb);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItem::activate()
{
    // Being disabled blocks only the action: selected and setHovered don't look at the flag, so a
    // disabled item can still change its look.
    if (!enabled || !callback) return;
    // The action may remove this item (and its menu) or replace the
    // callback: run a copy on a kept item.
    RefPtr<MenuItem> keep(this);
    Callback action = callback;
    action(this);
}

void MenuItem::selected()
{
    isItemSelected = true;
}

void MenuItem::unselected()
{
    isItemSelected = false;
}

void MenuItem::setHovered(bool value)
{
    // Without this check a repeated hover would save the grown scale as the rest scale, and the
    // item would stay enlarged: 1, then 1.06, then about 1.12.
    if (value == hovered) return;
    hovered = value;
    if (value) {
        restScaleX = getScaleX();
        restScaleY = getScaleY();
        setScaleX(restScaleX * HoverScale);
        setScaleY(restScaleY * HoverScale);
    } else {
        // Puts back the saved scale, so a scale set while the item was hovered is lost here.
        setScaleX(restScaleX);
        setScaleY(restScaleY);
    }
}

// --- ImageMenuItem -------------------------------------------------------------

ImageMenuItem* ImageMenuItem::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback)
{
    return createWith(new (std::nothrow) ImageMenuItem(), [&](ImageMenuItem& item) {
        return item.initWithImages(normalImage, selectedImage, std::move(callback));
    });
}

bool ImageMenuItem::initWithImages(const std::string& normalImage, const std::string& selectedImage,
                                   Callback cb)
{
    if (!initWithCallback(std::move(cb))) return false;

    // A missing file gives an empty sprite (logged by the sprite); the item
    // then has no area and cannot be hit, but nothing else breaks.
    normal = Sprite::create(normalImage);
    if (!normal) return false;
    normal->setAnchorPoint(Vec2(0, 0));
    normal->setPosition(Vec2(0, 0));
    normal->setCascadeColorEnabled(true);
    normal->setCascadeOpacityEnabled(true);
    addChild(normal);

    if (!selectedImage.empty()) {
        pressed = Sprite::create(selectedImage);
        if (pressed) {
            pressed->setAnchorPoint(Vec2(0, 0));
            pressed->setPosition(Vec2(0, 0));
            pressed->setCascadeColorEnabled(true);
            pressed->setCascadeOpacityEnabled(true);
            pressed->setVisible(false);
            addChild(pressed);
        }
    }
    // Only the normal image sets the size; a selected image of another size leaves the hit area as
    // it is.
    setContentSize(normal->getContentSize());
    return true;
}

void ImageMenuItem::showPressed(bool value)
{
    // Without a selected image of its own the normal one stays up, darker.
    const bool ownPicture = pressed && pressed->getTexture() && pressed->getFile() != normal->getFile();
    const bool usePressed = value && ownPicture;
    normal->setVisible(!usePressed);
    // Release sets the normal sprite to white, so a lasting tint belongs on the item, which passes
    // its colour down.
    normal->setColor(value && !ownPicture ? PressedTint : Color3B::white());
    if (pressed) pressed->setVisible(usePressed);
}

void ImageMenuItem::selected()
{
    MenuItem::selected();
    showPressed(true);
}

void ImageMenuItem::unselected()
{
    MenuItem::unselected();
    showPressed(false);
}

// --- LabelMenuItem ---------------------------------------------------------------

LabelMenuItem* LabelMenuItem::create(Label* label, Callback callback)
{
    return createWith(new (std::nothrow) LabelMenuItem(),
                      [&](LabelMenuItem& item) { return item.initWithLabel(label, std::move(callback)); });
}

bool LabelMenuItem::initWithLabel(Label* textLabel, Callback cb)
{
    if (!KITE_CHECK(textLabel != nullptr, "give LabelMenuItem::create a label made with Label::create*")) {
        return false;
    }
    // Checked before anything is changed, so a refused label keeps its anchor, position and
    // parent.
    if (!KITE_CHECK(textLabel->getParent() == nullptr,
                    "give LabelMenuItem::create a label that is not in the tree yet")) {
        return false;
    }
    if (!initWithCallback(std::move(cb))) return false;
    label = textLabel;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 0));
    label->setCascadeColorEnabled(true);
    label->setCascadeOpacityEnabled(true);
    addChild(label);
    fitToLabel();
    return true;
}

void LabelMenuItem::fitToLabel()
{
    // The label's own scale counts: 100 wide at scale 0.5 makes the item 50 wide. Rescaling the
    // label later has no effect here until setString runs.
    const Size s = label->getContentSize();
    setContentSize(Size(s.width * label->getScaleX(), s.height * label->getScaleY()));
}

void LabelMenuItem::setString(const std::string& text)
{
    label->setString(text);
    fitToLabel();
}

void LabelMenuItem::selected()
{
    // A second press would save the dimmed colour as the original: 200 dims to 140, and release
    // would then restore 140.
    if (isItemSelected) return;
    MenuItem::selected();
    // The pressed text is the label's colour at 70 %, so any colour shows
    // the press; the label's own colour comes back on release.
    colorBeforePress = label->getColor();
    auto dim = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * 7 / 10); };
    label->setColor(Color3B(dim(colorBeforePress.r), dim(colorBeforePress.g), dim(colorBeforePress.b)));
}

void LabelMenuItem::unselected()
{
    // A release without a press would paint the label with an unset or outdated colour.
    if (!isItemSelected) return;
    MenuItem::unselected();
    label->setColor(colorBeforePress);
}

}  // namespace kite
