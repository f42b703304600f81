/*
 * Builds the popup where a theme is previewed and applied. The header, preview sprite and footer
 * hang from one popup layer, and the footer holds the caption, the apply button and a sideways
 * strip with one cell per theme. Each cell is given the scene, the popup and the footer. The apply
 * button goes through selectTheme to the cell held in selectingTheme, which is reset with
 * themeCellList on each build, so a choice from an earlier popup is not carried over.
 */
#include "HomeSceneParts.h"

using namespace homescene;

// --- theme preview popup ----------------------------------------------------

void HomeScene::addThemePreviewPopup()
{
    const float W = Config::visibleSize.width;
    const float H = Config::winSize.height;
    const float S = static_cast<float>(Config::getStatusBarHeight());
    const float B = static_cast<float>(Config::getBottomBarHeight());

    kite::ColorLayer* popup = kite::ColorLayer::create(opaque(Config::bgColor()), W, H);
    popup->setPosition(Config::centerPoint());

    const float headerHeight = S + 200;
    kite::ColorLayer* header = kite::ColorLayer::create(kite::Color4B(0, 0, 0, 153), W, headerHeight);
    header->setPosition(0, H - headerHeight);
    popup->addChild(header, 2);

    kite::Label* popupTitle = kite::Label::createWithSystemFont("THEME PREVIEW", "Arial-BoldMT", 65);
    popupTitle->setColor(kite::Color3B::white());
    popupTitle->setPosition(W / 2, (headerHeight - S) / 2);
    header->addChild(popupTitle);

    kite::Sprite* preview = kite::Sprite::create();
    preview->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    preview->setPosition(W / 2, H / 2);
    preview->setTag(207);
    popup->addChild(preview);

    const float footerHeight = B + 600;
    kite::ColorLayer* footer = kite::ColorLayer::create(kite::Color4B(0, 0, 0, 153), W, footerHeight);
    footer->setPosition(0, 0);
    popup->addChild(footer, 2);

    kite::Label* caption = kite::Label::createWithSystemFont("Special Theme", "Arial-BoldMT", 50);
    caption->setColor(kite::Color3B::white());
    caption->setAnchorPoint(kite::Vec2(0, 1));
    caption->setPosition(50, footerHeight - 50);
    caption->setTag(200);
    footer->addChild(caption);

    MyMenu* apply = addButton(
        "images/btn-apply.png", [this](kite::Ref*) { selectTheme(); },
        kite::Vec2(W - 50, caption->getPositionY()), footer);
    apply->getChildByTag(1)->setAnchorPoint(kite::Vec2(1, 1));
    apply->setTag(202);

    kite::ColorLayer* strip = kite::ColorLayer::create(kite::Color4B(255, 255, 255, 0), W, 380);
    strip->setTag(206);
    kite::log("scrollLayerHeight:%f", 380.0f);

    kite::ScrollView* scroll = kite::ScrollView::create(kite::Size(W, 380), strip);
    scroll->setPosition(0, B);
    scroll->setTag(205);
    scroll->setDirection(kite::ScrollView::Direction::Horizontal);
    scroll->setBounceable(true);
    scroll->setDelegate(this);
    footer->addChild(scroll);

    selectingTheme = nullptr;
    themeCellList.clear();
    for (const Config::Theme& theme : Config::themes()) {
        auto* cell = new ThemeCell(theme.key, theme.title, theme.captionColor, this, popup, footer);
        cell->autorelease();
        themeCellList.pushBack(cell);
        kite::HoverListener* overCell = kite::HoverListener::create();
        overCell->onHover = [cell](const kite::Vec2& location) {
            // The pointer is tested in the cell's own space, so the test holds wherever the strip
            // is scrolled.
            const kite::Size s = cell->getContentSize();
            const bool on =
                kite::Rect(0, 0, s.width, s.height).containsPoint(cell->convertToNodeSpace(location));
            return on ? kite::PointerShape::Hand : kite::PointerShape::None;
        };
        kite::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(overCell,
                                                                                               cell);
    }

    // The catalogue has to hold at least one theme, as at(0) is read here and again for the
    // fallback. The first cell's width spaces them all.
    const int cw = static_cast<int>(themeCellList.at(0)->getContentSize().width);
    const int g = 30;
    const std::string currentTheme = settings()->getString("currentTheme");
    ThemeCell* selected = nullptr;
    for (std::size_t i = 0; i < themeCellList.size(); ++i) {
        ThemeCell* cell = themeCellList.at(i);
        cell->setPosition(static_cast<float>((cw + g) * static_cast<int>(i) + 50), 50);
        strip->addChild(cell);
        if (cell->getKey() == currentTheme) {
            selected = cell;
            cell->select(true);
        }
    }
    // A stored key outside the catalogue shows the first theme's look; the
    // setting stays as it is until a theme is applied.
    if (!selected) {
        selected = themeCellList.at(0);
        selected->select(true);
    }

    const float n = static_cast<float>(themeCellList.size());
    // Three cells 300 wide stand at x 50, 380 and 710, so CW is 3 * 330 + 100 - 30 = 1060: the
    // last right edge at 1010 plus the 50 margin.
    const float CW = n * (g + cw) + 2 * 50 - g;

    kite::log("selectedThemeCell: %f", selected->getPositionX());

    // Puts the chosen cell 300 from the view's left edge where the strip allows it. With eight
    // cells of 300 and W at 1000, CW is 2710: the cell at 1040 gives -740 and stays, the last at
    // 2360 gives -2060 and is held at -1710, and the one at 380 gives -80, less than a cell's
    // width, so the strip stays at its start.
    float o = 300 - selected->getPositionX();
    kite::log("scrollOffsetX: %f", o);

    if (-o > CW - W) {
        o = -(CW - W);
    } else if (-o < selected->getContentSize().width) {
        o = 0;
    }

    scroll->setContentOffset(kite::Vec2(o, 0), false);

    strip->setContentSize(kite::Size(CW, 380));

    // The view being covered is passed before currentView changes; in the other order the popup
    // would be given its own view instead.
    addPopup(popup, currentView);
    currentView = themePreviewPopupView;
}

void HomeScene::selectTheme()
{
    // With no cell chosen there is nothing to confirm, and the button does nothing.
    if (selectingTheme) {
        selectingTheme->confirmSelect();
    }
}
