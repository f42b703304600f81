/*
 * Starts the app's scene and runs what its views share: the themed frame, keyboard control,
 * buttons and popups. init applies the stored settings, opens the database and then calls
 * initLayout, which builds the frame once and leaves viewLayer as the place where views and popups
 * come and go. currentView decides what the Back and Enter keys do, while popupOpen makes Back
 * close a popup before it leaves a view. A popup is a backdrop in viewLayer with the panel and its
 * close button on it, and closing it sets currentView to the view number given when it was opened.
 */
#include "HomeSceneParts.h"

using namespace homescene;

// --- scene start --------------------------------------------------------------

kite::Scene* HomeScene::createScene()
{
    kite::log("createScene");
    kite::Scene* scene = kite::Scene::create();
    HomeScene* layer = HomeScene::create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

HomeScene* HomeScene::create()
{
    return kite::createWithInit(new (std::nothrow) HomeScene());
}

HomeScene::HomeScene() = default;

HomeScene::~HomeScene()
{
    // The title table and the wheel refer to the vectors the members own, so
    // the display tree goes first.
    titleTable = nullptr;
    viewLayer = nullptr;
    removeAllChildren();
}

bool HomeScene::init()
{
    if (!Layer::init()) {
        return false;
    }

    kite::KeyValueStore* store = settings();
    // These defaults are written only while isVisited reads false, so a later start keeps what the
    // user has switched off.
    if (!store->getBool("isVisited")) {
        store->setBool("isVisited", true);
        store->setBool("rememberMyOptions", true);
        store->setBool("bgMusicOn", true);
        store->setBool("soundEffectOn", true);
    }

    // Must come before the music starts below, since playingMusic is copied from this setting.
    if (store->getString("currentTheme").empty()) {
        store->setString("currentTheme", "default");
    }

    // A switched-off sound keeps playing at volume 0.
    audio()->setBackgroundMusicVolume(store->getBool("bgMusicOn") ? Config::defaultBgMusicVolume : 0.0f);
    audio()->setEffectsVolume(store->getBool("soundEffectOn") ? Config::defaultSoundEffectVolume : 0.0f);

    audio()->preloadEffect("sounds/button_click.mp3");
    audio()->preloadEffect("sounds/collision.mp3");
    audio()->preloadEffect("sounds/win.mp3");

    database = std::make_unique<Database>();
    database->initDB();
    optionLists = database->getAllRecords();
    history = std::make_unique<ResultHistory>();

    audio()->playBackgroundMusic(Config::themeSoundPath("bg_music.mp3"), true);
    // Records whose music is running; removePopup compares it with currentTheme to undo a preview.
    store->setString("playingMusic", store->getString("currentTheme"));

    initLayout();
    tellDatabaseNotice();
    return true;
}

void HomeScene::initLayout()
{
    // Everything below is added afresh, so children of an earlier layout have to go first.
    removeAllChildren();

    const kite::Vec2 center = Config::centerPoint();

    kite::ColorLayer* background =
        kite::ColorLayer::create(opaque(Config::bgColor()), Config::winSize.width, Config::winSize.height);
    background->setPosition(0, 0);
    addChild(background);

    kite::Sprite* backgroundImage = makeSprite(Config::themePath("bg.jpg"));
    backgroundImage->setPosition(center);
    addChild(backgroundImage);

    kite::Sprite* topBar = makeSprite(Config::themePath("top-bar.png"));
    topBar->setPosition(center.x, Config::visibleSize.height - 7.5f);
    addChild(topBar);

    kite::Sprite* title = makeSprite(Config::themePath("title.png"));
    title->setPosition(center.x, Config::visibleSize.height - 150);
    // The draw view finds the title by this tag and places the wheel, the hint and the result text
    // relative to it.
    title->setTag(1);
    addChild(title);

    // Views and popups are swapped inside this layer, so emptying it leaves the background, top
    // bar and title standing.
    viewLayer = kite::Layer::create();
    viewLayer->setPosition(0, 0);
    addChild(viewLayer);

    showHomeView();

    setTouchEnabled(true);
    setKeyboardEnabled(true);

    const bool remember = settings()->getBool("rememberMyOptions");
    // The label gets no parent here; the member's reference keeps it alive.
    rememberLabel = kite::Label::createWithTTF(
        kite::format("Remember My Options : %s", remember ? "Yes" : "No"), Config::fontName, 40);
    rememberLabel->setColor(Config::color2());

    if (remember && !settings()->getString("title1").empty()) {
        kite::log("rememberMyOptions");
        optionItems = std::make_unique<kite::RefVector<WheelItem>>();
        const int count = usableCount(settings()->getInt("numOfOptions"));
        for (int i = 0; i < count; ++i) {
            kite::RefString* text =
                kite::RefString::create(settings()->getString(kite::format("title%d", i)));
            // The new item starts with a reference of its own, released once the vector holds one,
            // so the vector is left as the owner.
            auto* item = new WheelItem(text, true);
            optionItems->pushBack(item);
            item->release();
        }
        showEnterTitleView();
    }
    // Titles being edited when the app last closed win over the committed
    // ones: the user comes back to where they were.
    restoreDraft();
}

// --- touches and keys -------------------------------------------------------

// Claims every touch that reaches the scene, so nothing below a view or a
// popup backdrop sees it.
bool HomeScene::onTouchBegan(kite::Touch*, kite::Event*)
{
    return true;
}

void HomeScene::onTouchMoved(kite::Touch*, kite::Event*) {}

void HomeScene::onTouchEnded(kite::Touch*, kite::Event*) {}

void HomeScene::onTouchCancelled(kite::Touch*, kite::Event*) {}

void HomeScene::onKeyPressed(kite::KeyCode key, kite::Event*)
{
    const kite::KeyModifiers modifiers =
        kite::Director::getInstance()->getEventDispatcher()->getKeyModifiers();
    // Tested before anything else, so quitting also works while a popup is open.
    if (key == kite::KeyCode::Q && kite::holds(modifiers, kite::KeyModifiers::Ctrl)) {
        quit();
        return;
    }
    // Held keys repeat their press; one press is one tap.
    if (key == kite::KeyCode::Enter && !kite::FocusRing::getInstance()->isPressing()) {
        // The press is held until onKeyReleased sees Enter come up; isPressing filters the repeats
        // in between.
        kite::FocusRing::getInstance()->press(getMainButton());
        return;
    }
    // A flick of the wheel in a random direction, as a finger gives it (the
    // wheel takes it only while it is up and at rest).
    if (key == kite::KeyCode::Space && !popupOpen && wheel) {
        wheel->spinByKey();
    }
}

void HomeScene::onKeyReleased(kite::KeyCode key, kite::Event*)
{
    if (key == kite::KeyCode::Enter) {
        kite::FocusRing::getInstance()->releasePress();
        return;
    }
    if (key != kite::KeyCode::Back) {
        return;
    }

    // The popup goes first and the view stays: with a popup over the draw view, one Back closes it
    // and the next leads to the enter-titles view. This also keeps the popups' own view numbers
    // out of the switch below.
    if (popupOpen) {
        removeAllPopup();
        return;
    }

    switch (currentView) {
        case homeView:
            kite::Director::getInstance()->end();
            break;
        case enterTitleView:
            // Unlike the view's back button, the key does not save the titles
            // (an undo brings them back).
            discardTitles();
            break;
        case drawView:
        case resultView:
            showEnterTitleView();
            break;
        default:
            break;
    }
}

void HomeScene::setMainButton(int view, MyMenu* button)
{
    if (button) {
        // addButton tags the item inside its menu with 1, so this records the item itself. The map
        // holds a reference, which keeps the entry valid after its view has been torn down.
        mainButtons[view] = button->getChildByTag(1);
    }
}

kite::Node* HomeScene::getMainButton() const
{
    // A button left from an earlier build of its view is off stage.
    auto it = mainButtons.find(currentView);
    // The lookup goes by currentView, so a popup that sets its own number shuts out the button
    // beneath. With the result title open the key is 12, and Replay, recorded under 4, is not
    // found.
    return it != mainButtons.end() && it->second->isRunning() ? it->second.get() : nullptr;
}

// What the back key would leave unsaved stays so; an edit in progress is
// taken by its field's owner first, and every stored setting is made durable.
void HomeScene::quit()
{
    if (kite::TextField* field = kite::TextField::getFocused()) {
        field->closeKeyboard();
    }
    keepDraft();
    settings()->flush();
    kite::Director::getInstance()->end();
}

void HomeScene::onScrolled(kite::ScrollView*) {}

void HomeScene::onZoomed(kite::ScrollView*) {}

// --- bottom buttons of the draw view -----------------------------------------

void HomeScene::showBottomButtons()
{
    MyMenu* back = addButton(
        Config::themePath("btn-back.png"), [this](kite::Ref*) { showEnterTitleView(); },
        Config::bottomLeftButtonPos(), viewLayer);
    // Tags 2 and 3 are how hideBottomButtons finds the two menus again.
    back->setTag(2);
    MyMenu* home = addButton(
        Config::themePath("btn-home.png"), [this](kite::Ref*) { showHomeView(); },
        Config::bottomRightButtonPos(), viewLayer);
    home->setTag(3);

    // Both start invisible and fade in over 0.3 seconds.
    for (MyMenu* button : {back, home}) {
        button->setOpacity(0);
        button->runAction(kite::EaseIn::create(kite::FadeIn::create(0.3f), 0.5f));
    }

    // wheelMoveToUp calls this method when the lift ends, so the wheel is given touches only once
    // it is in place.
    if (wheel) {
        wheel->setTouchEnabled(true);
    }
}

void HomeScene::hideBottomButtons()
{
    for (int buttonTag : {2, 3}) {
        // A button that is not there is passed over, so hiding twice does no more than hiding
        // once.
        if (kite::Node* button = viewLayer->getChildByTag(buttonTag)) {
            viewLayer->removeChild(button);
        }
    }
}

// --- buttons and popups ------------------------------------------------------

MyMenu* HomeScene::addButton(const std::string& normalImage, const std::string& selectedImage,
                             const kite::MenuItem::Callback& action, const kite::Vec2& at, kite::Node* layer)
{
    kite::ImageMenuItem* item = kite::ImageMenuItem::create(normalImage, selectedImage, action);
    // The item stays at the menu's origin and the menu carries the position. Tag 1 is what
    // setMainButton looks for.
    item->setPosition(0, 0);
    item->setTag(1);

    MyMenu* menu = MyMenu::create(item);
    menu->setPosition(at);

    // Without a layer the menu is still set up and returned, but it has no parent and does not
    // show.
    if (KITE_CHECK(layer != nullptr, "give addButton the layer the button goes on")) {
        layer->addChild(menu, 1);
    }

    menu->setGameScene(this);
    return menu;
}

MyMenu* HomeScene::addButton(const std::string& image, const kite::MenuItem::Callback& action,
                             const kite::Vec2& at, kite::Node* layer)
{
    return addButton(image, image, action, at, layer);
}

// The panel needs its size and position before the call, because the close button is placed from
// them. currentView is not touched here: the caller sets it to the popup's number afterwards, as
// showResultTitlePopup does.
void HomeScene::addPopup(kite::Layer* panel, int returnView)
{
    if (!KITE_CHECK(panel != nullptr, "build the panel before opening it as a popup")) {
        return;
    }

    popupOpen = true;

    kite::ColorLayer* backdrop =
        kite::ColorLayer::create(kite::Color4B(0, 0, 0, 204), Config::winSize.width, Config::winSize.height);
    // removeAllPopup falls back on this tag when no panel is recorded in currentPopup.
    backdrop->setTag(999);
    backdrop->setPosition(0, 0);

    panel->setPositionByAnchor(true);
    backdrop->addChild(panel);

    const kite::Vec2 p = panel->getPosition();
    const kite::Rect box = panel->getBoundingBox();
    const float w = box.size.width;
    const float h = box.size.height;
    std::string closeImage;
    kite::Vec2 closePosition;
    // The position is taken as the panel's centre, so the icon lands near the top right corner:
    // for a panel of 1300 by 1500 it is 650 - 80 = 570 to the right and 750 - 80 = 670 up. A panel
    // as high as the window moves the icon further down, clear of the status bar.
    if (panel->getContentSize().height == Config::winSize.height) {
        closeImage = "images/icon-close.png";
        closePosition = kite::Vec2(p.x + w / 2 - 80, p.y + h / 2 - 100 - Config::getStatusBarHeight());
    } else {
        closeImage = Config::themePath("icon-close.png");
        closePosition = kite::Vec2(p.x + w / 2 - 80, p.y + h / 2 - 80);
    }
    // The button goes on the backdrop, not on the panel, and so leaves the screen together with
    // it.
    addButton(
        closeImage, [this, panel, returnView](kite::Ref*) { removePopup(panel, returnView); }, closePosition,
        backdrop);

    setSwallowTouches(backdrop, true);
    // Neither the pointer nor the keyboard reaches the view beneath.
    kite::HoverListener* blockHover = kite::HoverListener::create();
    blockHover->onHover = [](const kite::Vec2&) { return kite::PointerShape::Arrow; };
    kite::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(blockHover,
                                                                                           backdrop);
    kite::FocusRing::getInstance()->pushModalRoot(backdrop);

    // Order 2 puts the backdrop over the view's buttons, which addButton adds at 1.
    viewLayer->addChild(backdrop, 2);

    currentPopup = panel;
    popupReturnView = returnView;
}

// The panel's parent is its backdrop, and removing that takes the close button along. The parent
// checks mean that a panel already closed is not removed a second time; the view number and the
// music are still brought up to date.
void HomeScene::removePopup(kite::Layer* panel, int returnView)
{
    popupOpen = false;

    if (panel && panel->getParent() && panel->getParent()->getParent() == viewLayer) {
        viewLayer->removeChild(panel->getParent());
    }

    currentView = returnView;

    // A theme preview may have left another theme's music playing.
    const std::string playing = settings()->getString("playingMusic");
    const std::string current = settings()->getString("currentTheme");
    // When currentTheme is "default" and playingMusic names another theme,
    // sounds/default/bg_music.mp3 starts again. With equal names the music runs on without a
    // restart.
    if (playing != current) {
        audio()->playBackgroundMusic(kite::format("sounds/%s/bg_music.mp3", current.c_str()), true);
        settings()->setString("playingMusic", current);
    }
}

// currentPopup keeps the last panel even after it is closed, so test popupOpen before calling, as
// onKeyReleased does: with no popup up, currentView would still be set to the last return view.
void HomeScene::removeAllPopup()
{
    if (currentPopup) {
        removePopup(currentPopup, popupReturnView);
    } else if (kite::Node* backdrop = viewLayer->getChildByTag(999)) {
        viewLayer->removeChild(backdrop);
    }
}

void HomeScene::setSwallowTouches(kite::Node* node, bool swallow)
{
    if (!KITE_CHECK(node != nullptr, "give setSwallowTouches the node that blocks touches")) {
        return;
    }
    kite::TouchListener* listener = kite::TouchListener::create();
    listener->setSwallowTouches(swallow);
    // The scene's onTouchBegan returns true wherever the touch lands, so with swallow set the
    // listener claims touches across the whole screen and not just those on the node.
    listener->onTouchBegan = [this](kite::Touch* touch, kite::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](kite::Touch* touch, kite::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](kite::Touch* touch, kite::Event* event) { onTouchEnded(touch, event); };
    kite::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener, node);
}
