/*
 * Runs a draw from the wheel's entry to the shown result and back again. showDrawView builds the
 * wheel below the screen and wheelMoveToUp lifts it, after which showBottomButtons gives it
 * touches. showResultView counts the draw and sinks the wheel, then showResultCallback puts up the
 * result panel, from which replay lifts the same wheel again. The wheel stays in viewLayer
 * throughout, since the result text and the title popup read the result from it.
 */
#include "HomeSceneParts.h"

using namespace homescene;

// --- draw and result views --------------------------------------------------

void HomeScene::showDrawView()
{
    // A loaded list can leave fewer options than a wheel needs: the view
    // stays as it is, and says why.
    if (numOfOptions < 2) {
        KITE_LOG_WARNING("showDrawView: needs at least 2 options, has %d", numOfOptions);
        showNotice("A wheel needs at least 2 options");
        return;
    }
    numOfOptions = std::min(numOfOptions, Config::maxOptions);
    dropDraft();

    currentView = drawView;
    drawnCount = 0;

    saveTitleListToLocalDb();

    viewLayer->removeAllChildren();
    // The wheel was a child of viewLayer and its pointer holds no reference, so it is cleared as
    // soon as the children are gone.
    wheel = nullptr;

    const kite::Vec2 center = Config::centerPoint();
    wheel = new Wheel(numOfOptions, optionItems.get());
    wheel->setAnchorPoint(kite::Vec2(0, 0));
    // Starts below the screen; wheelMoveToUp brings it to its resting place.
    wheel->setPosition(center.x, -500);
    viewLayer->addChild(wheel);
    // A hand over the disc while a drag can spin it.
    kite::HoverListener* overWheel = kite::HoverListener::create();
    overWheel->onHover = [this](const kite::Vec2& location) {
        // The wheel's own origin is the centre of the disc, so the distance from it is compared
        // with half the width. While the wheel is not taking touches the pointer shows no hand.
        const bool onDisc = wheel && wheel->isTouchEnabled() &&
                            wheel->convertToNodeSpace(location).length() <= wheel->getContentSize().width / 2;
        return onDisc ? kite::PointerShape::Hand : kite::PointerShape::None;
    };
    kite::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(overWheel, wheel);

    wheelMoveToUp();

    // Until the first spin ever, a hint shows that the wheel is dragged.
    wheel->onDrag = [this] { dismissSpinHint(); };
    if (!settings()->getBool(firstSpinKey)) {
        const float titleY = getChildByTag(1)->getPositionY();
        SpinHint* hint = SpinHint::create(550);
        // The same spot the wheel comes to rest on, and the 0.5 second delay below matches the
        // lift, so the hint fades in over a wheel that has arrived.
        hint->setPosition(center.x, titleY - 800);
        hint->setOpacity(0);
        hint->runAction(kite::Sequence::create({kite::DelayTime::create(0.5f), kite::FadeIn::create(0.4f)}));
        viewLayer->addChild(hint, 1, spinHintTag);
    }

    drawnLabel = kite::Label::createWithSystemFont(kite::format("Drawn: %d", drawnCount), "Arial", 45);
    drawnLabel->setColor(Config::color2());
    drawnLabel->setAnchorPoint(kite::Vec2(0, 1));
    drawnLabel->setPosition(280, Config::origin + 1700);
    viewLayer->addChild(drawnLabel);

    repeatLabel = kite::Label::createWithSystemFont(
        kite::format("Repeat: %s", settings()->getBool("noRepeatResult") ? "No" : "Yes"), "Arial", 45);
    repeatLabel->setColor(Config::color2());
    repeatLabel->setAnchorPoint(kite::Vec2(1, 1));
    repeatLabel->setPosition(1536 - 280, Config::origin + 1700);
    viewLayer->addChild(repeatLabel);

    addHistoryButton(viewLayer);
}

void HomeScene::wheelMoveToUp()
{
    // Done before every lift, replays included, so the colours follow each item's current status:
    // white when it is set, red when it is not.
    for (WheelItem* item : *optionItems) {
        for (kite::Label* label : item->getLabelList()) {
            label->setColor(item->getStatus() ? kite::Color3B::white() : kite::Color3B::red());
        }
    }

    const float titleY = getChildByTag(1)->getPositionY();
    // The buttons, and with them the wheel's touches, come only in the callback after the
    // half-second move.
    wheel->runAction(kite::Sequence::create(
        {kite::EaseIn::create(kite::MoveTo::create(0.5f, kite::Vec2(Config::centerPoint().x, titleY - 800)),
                              0.5f),
         kite::CallFunc::create([this] { showBottomButtons(); })}));
}

void HomeScene::showResultView()
{
    currentView = resultView;
    drawnCount += 1;
    drawnLabel->setString(kite::format("Drawn: %d", drawnCount));

    // The buttons go before the wheel sinks, so Back and Home cannot be tapped during the 0.8
    // seconds until the result shows.
    hideBottomButtons();

    wheel->runAction(kite::Sequence::create(
        {kite::EaseOut::create(kite::MoveTo::create(0.8f, kite::Vec2(Config::centerPoint().x, -600)), 0.4f),
         kite::CallFunc::create([this] { showResultCallback(); })}));
}

void HomeScene::showResultCallback()
{
    const kite::Vec2 center = Config::centerPoint();
    const float titleY = getChildByTag(1)->getPositionY();

    kite::Layer* panel = kite::Layer::create();
    // The panel fades in as a whole.
    panel->setCascadeOpacityEnabled(true);
    kite::Sprite* heading = makeSprite(Config::themePath("txt-result-is.png"));
    heading->setPosition(center.x, titleY - 300 - Config::statusBarHeigh);
    panel->addChild(heading);

    kite::Label* resultText = kite::Label::createWithTTF(wheel->getResult(), Config::fontName, 100);
    resultText->setHorizontalAlignment(kite::TextHAlignment::Center);
    resultText->setMaxLineWidth(800);
    resultText->setColor(Config::color3());
    // Anchored at its top edge, so a shorter or longer text moves only its lower edge, from which
    // the buttons are placed.
    resultText->setAnchorPoint(kite::Vec2(0.5f, 1));
    resultText->setPosition(center.x, heading->getPositionY() - 120);
    kite::log("result:%s", resultText->getString().c_str());
    // The buttons below the text must stay on screen: a long title first
    // shrinks, then ends with an ellipsis. A tap on it shows the whole title.
    const float screenBottom = kite::Director::getInstance()->getVisibleOrigin().y + Config::origin;
    // The buttons sit 150 below the text, so this limit keeps them at least resultButtonRoom above
    // the bottom. With the text's top at 1000, the bottom at 0 and a room of 100, the text may be
    // 750 high and the buttons are then at 100.
    fitResultText(resultText, resultText->getPositionY() - 150 - (screenBottom + resultButtonRoom));
    panel->addChild(resultText);
    kite::TouchListener* tap = kite::TouchListener::create();
    tap->onTouchBegan = [resultText](kite::Touch* touch, kite::Event*) {
        return resultText->getBoundingBox().containsPoint(
            resultText->getParent()->convertToNodeSpace(touch->getLocation()));
    };
    // The release is tested again, so a finger that slides off the text before lifting opens
    // nothing.
    tap->onTouchEnded = [this, resultText](kite::Touch* touch, kite::Event*) {
        if (resultText->getBoundingBox().containsPoint(
                resultText->getParent()->convertToNodeSpace(touch->getLocation()))) {
            showResultTitlePopup();
        }
    };
    kite::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(tap, resultText);
    recordResult(resultText->getString());

    const float b = resultText->getPositionY() - 150 - resultText->getContentSize().height;
    // Recorded as the result view's main button, so Enter replays.
    setMainButton(resultView, addButton(
                                  Config::themePath("btn-replay.png"), [this](kite::Ref*) { replay(); },
                                  kite::Vec2(center.x - 150, b), panel));
    addButton(
        Config::themePath("btn-home.png"), [this](kite::Ref*) { showHomeView(); },
        kite::Vec2(center.x + 150, b), panel);

    // replay finds the panel by this tag.
    panel->setTag(5);
    viewLayer->addChild(panel);
    panel->setOpacity(0);
    panel->runAction(kite::EaseOut::create(kite::FadeIn::create(0.5f), 0.3f));
}

// Called on drags of the wheel, so both steps allow for repeats: the setting is written once, and
// a hint that has already gone is skipped.
void HomeScene::dismissSpinHint()
{
    if (!settings()->getBool(firstSpinKey)) {
        settings()->setBool(firstSpinKey, true);
    }
    if (kite::Node* hint = viewLayer->getChildByTag(spinHintTag)) {
        viewLayer->removeChild(hint);
    }
}

void HomeScene::showResultTitlePopup()
{
    // A second popup is not stacked on an open one, and the text below comes from the wheel.
    if (popupOpen || !wheel) {
        return;
    }
    const kite::Vec2 center = Config::centerPoint();
    kite::ColorLayer* panel = kite::ColorLayer::create(opaque(Config::bgColor()), 1300, 1500);
    panel->setPosition(center.x, center.y);

    kite::Label* title = kite::Label::createWithTTF(wheel->getResult(), Config::fontName, 70);
    title->setHorizontalAlignment(kite::TextHAlignment::Center);
    title->setMaxLineWidth(1100);
    title->setColor(Config::color3());
    title->setAnchorPoint(kite::Vec2(0.5f, 1));

    // The whole title scrolls inside the panel, below the close icon.
    const kite::Size viewSize(1200, 1260);
    // At least as high as the view, so a short title still starts at the top. A title 300 high
    // gives 1260 and an offset of 0; one of 2000 gives an offset of 1260 - 2000 = -740, which
    // shows its first lines.
    const float contentHeight = std::max(viewSize.height, title->getContentSize().height);
    kite::Layer* content = kite::Layer::create();
    content->setContentSize(kite::Size(viewSize.width, contentHeight));
    title->setPosition(viewSize.width / 2, contentHeight);
    content->addChild(title);
    kite::ScrollView* view = kite::ScrollView::create(viewSize, content);
    view->setDirection(kite::ScrollView::Direction::Vertical);
    view->setPosition(50, 50);
    view->setContentOffset(kite::Vec2(0, viewSize.height - contentHeight), false);
    panel->addChild(view, 0, 2);

    // The present view number is handed over as the one to return to before currentView changes;
    // the other way round, closing would leave the popup's own number in place.
    addPopup(panel, currentView);
    currentView = resultTitlePopupView;
}

void HomeScene::replay()
{
    // Only the result panel is removed; the wheel is still in viewLayer below the screen, ready to
    // be lifted.
    if (kite::Node* panel = viewLayer->getChildByTag(5)) {
        viewLayer->removeChild(panel);
    }
    wheelMoveToUp();
}
