#include "ThemeCell.h"

#include <utility>

#include "HomeScene.h"
#include "audio/AudioEngine.h"
#include "core/Log.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "scene/ColorLayer.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "store/KeyValueStore.h"
#include "ui/Menu.h"

namespace {

// Tags of what the popup holds outside the cell.
constexpr int themeCaptionTag = 200;  // footer
constexpr int applyButtonTag = 202;   // footer
constexpr int scrollViewTag = 205;    // footer
constexpr int stripTag = 206;         // scroll view
constexpr int previewTag = 207;       // popup layer

// A touch ending less than this far left or right of its start is a tap.
constexpr float tapTolerance = 50;
constexpr float tilePictureScale = 1.127819f;
constexpr std::uint8_t selectedCaptionOpacity = 229;

}  // namespace

ThemeCell::ThemeCell(std::string themeKey, std::string themeTitle, kite::Color3B captionColor,
                     HomeScene* homeScene, kite::Layer* popupLayer, kite::Layer* footer)
    : bgColor(captionColor), parentLayer(popupLayer), parentFooter(footer), scene(homeScene)
{
    Layer::init();

    // 1. The cell's own theme, by key and by its title in the caption.
    key = std::move(themeKey);
    title = std::move(themeTitle);

    // 2. The strip's scroll view sees the same touches and scrolls.
    // The cell keeps the touch when the strip starts scrolling, so a touch
    // that moved less than the tap tolerance still selects it.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    getTouchListener()->setFollowsWholeGesture(true);

    // 3. The tile picture of the cell's own theme.
    kite::Sprite* picture = kite::Sprite::create(kite::format("images/%s/theme-selection.png", key.c_str()));
    picture->setPosition(0, 0);
    picture->setAnchorPoint(kite::Vec2(0, 0));
    picture->setScale(tilePictureScale);
    addChild(picture);

    // 4. The cell is as large as its tile, whatever the picture's size.
    setContentSize(kite::Size(cellWidth, cellHeight));

    // 5. The caption bar along the bottom, in the theme's caption colour.
    captionBar = kite::ColorLayer::create(kite::Color4B(bgColor, 255), cellWidth, captionHeight);
    captionBar->setPosition(0, 0);
    addChild(captionBar);

    // 6. The theme's title centred on the bar.
    titleLabel = kite::Label::createWithSystemFont(title, "Arial-BoldMT", 45);
    titleLabel->setColor(kite::Color3B(255, 255, 255));
    titleLabel->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    titleLabel->setPosition(cellWidth / 2, captionHeight / 2);
    captionBar->addChild(titleLabel);
}

ThemeCell::~ThemeCell() = default;

bool ThemeCell::onTouchBegan(kite::Touch* touch, kite::Event*)
{
    touchStart = touch->getLocation();
    kite::Node* scrollView = parentFooter ? parentFooter->getChildByTag(scrollViewTag) : nullptr;
    kite::Node* strip = scrollView ? scrollView->getChildByTag(stripTag) : nullptr;
    if (!KITE_CHECK(strip,
                    "put the cell into the popup footer's scroll view (tag 205) and its strip (tag 206)")) {
        return false;
    }
    const kite::Vec2 p = strip->convertTouchToNodeSpace(touch);
    if (getBoundingBox().containsPoint(p)) {
        kite::log("%s", title.c_str());
        return true;
    }
    return false;
}

void ThemeCell::onTouchMoved(kite::Touch*, kite::Event*) {}

void ThemeCell::onTouchEnded(kite::Touch* touch, kite::Event*)
{
    // Only the horizontal distance counts: the strip scrolls sideways.
    const float d = touchStart.x - touch->getLocation().x;
    if (-tapTolerance < d && d < tapTolerance) {
        for (ThemeCell* cell : scene->getThemeCellList()) {
            cell->select(cell == this);
        }
    }
}

void ThemeCell::onTouchCancelled(kite::Touch*, kite::Event*) {}

void ThemeCell::select(bool selected)
{
    if (!selected) {
        captionBar->changeWidthAndHeight(cellWidth, captionHeight);
        captionBar->setOpacity(255);
        titleLabel->setPosition(cellWidth / 2, captionHeight / 2);
        return;
    }
    kite::KeyValueStore* store = kite::KeyValueStore::getInstance();

    // 1. The caption colour covers the whole tile.
    captionBar->changeWidthAndHeight(cellWidth, cellHeight);
    captionBar->setOpacity(selectedCaptionOpacity);

    // 2. The large preview of the cell's theme.
    if (auto* preview = dynamic_cast<kite::Sprite*>(parentLayer->getChildByTag(previewTag))) {
        preview->setTexture(kite::format("images/%s/preview.jpg", key.c_str()));
    }

    // 3. The footer's caption names the theme being previewed.
    if (auto* caption = dynamic_cast<kite::Label*>(parentFooter->getChildByTag(themeCaptionTag))) {
        caption->setString(kite::format("%s Theme", title.c_str()));
    }

    // 4. The scene remembers which cell Apply would apply.
    scene->setSelectingTheme(this);

    // 5. Applying the theme that is already current would change nothing.
    if (auto* apply = dynamic_cast<kite::Menu*>(parentFooter->getChildByTag(applyButtonTag))) {
        const bool current = key == store->getString("currentTheme");
        apply->setEnabled(!current);
        apply->setOpacity(current ? 0 : 255);
    }

    // 6. The theme's music, unless it is the one playing already.
    if (store->getString("playingMusic") != key) {
        kite::AudioEngine::getInstance()->playBackgroundMusic(
            kite::format("sounds/%s/bg_music.mp3", key.c_str()), true);
        store->setString("playingMusic", key);
    }

    // 7. The selected cell's title moves up to the middle of the tile.
    titleLabel->setPosition(cellWidth / 2, cellHeight / 2);
}

void ThemeCell::confirmSelect()
{
    // 1. The choice is kept for the next start.
    kite::KeyValueStore::getInstance()->setString("currentTheme", key);
    // 2. "playingMusic" already names this theme, so its music goes on.
    scene->removeAllPopup();
    // 3. Everything is built again from the catalogue in the new theme.
    scene->initLayout();
}
