#include "HomeScene.h"

#include <charconv>
#include <climits>
#include <new>

#include "Config.h"
#include "Database.h"
#include "EnterTitleTableView.h"
#include "MyMenu.h"
#include "OptionList.h"
#include "OptionTitle.h"
#include "ThemeCell.h"
#include "Wheel.h"
#include "WheelItem.h"
#include "action/Action.h"
#include "audio/AudioEngine.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "scene/ColorLayer.h"
#include "scene/Label.h"
#include "scene/NineSliceSprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "store/FileUtils.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "system/WebOpener.h"
#include "ui/Menu.h"

#ifndef ROTASELECT_PRIVACY_URL
#define ROTASELECT_PRIVACY_URL ""
#endif

namespace {

kite::KeyValueStore* settings()
{
    return kite::KeyValueStore::getInstance();
}

kite::AudioEngine* audio()
{
    return kite::AudioEngine::getInstance();
}

// A picture node; a missing file still gives an empty sprite, so the layout
// keeps its shape and nothing below has to test for null.
kite::Sprite* makeSprite(const std::string& file)
{
    kite::Sprite* sprite = kite::Sprite::create(file);
    return sprite ? sprite : kite::Sprite::create();
}

kite::Color4B opaque(kite::Color3B color)
{
    return kite::Color4B(color, 255);
}

// Characters, not bytes: the field's length limit counts characters too.
int utf8Length(const std::string& text)
{
    int count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

// The value of a text made only of digits; a value too large for an int
// reads as INT_MAX, which every caller treats as "too large".
int decimalValue(const std::string& digits)
{
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    return error == std::errc::result_out_of_range ? INT_MAX : value;
}

// A path as a file:// address: every byte outside the unreserved set and '/'
// is percent-encoded, so spaces or '#' in the install path stay part of it.
std::string fileUrl(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// The configured address, or else the page that ships with the app.
std::string privacyPolicyUrl()
{
    const std::string configured = ROTASELECT_PRIVACY_URL;
    if (!configured.empty()) {
        return configured;
    }
    const std::string page = "web/privacy.html";
    std::string path = kite::FileUtils::getInstance()->fullPathForFilename(page);
    if (path.empty()) {
        kite::log("privacy page %s not found: nothing is opened", page.c_str());
        return {};
    }
    return fileUrl(path);
}

}  // namespace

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
    // The title table and the wheel refer to the vectors deleted below, so
    // the display tree goes first.
    titleTable = nullptr;
    viewLayer = nullptr;
    removeAllChildren();
    delete titleList;
    delete optionItems;
    delete optionLists;
    delete database;
}

bool HomeScene::init()
{
    if (!Layer::init()) {
        return false;
    }

    kite::KeyValueStore* store = settings();
    if (!store->getBool("isVisited")) {
        store->setBool("isVisited", true);
        store->setBool("rememberMyOptions", true);
        store->setBool("bgMusicOn", true);
        store->setBool("soundEffectOn", true);
    }

    if (store->getString("currentTheme").empty()) {
        store->setString("currentTheme", "default");
    }

    // A switched-off sound keeps playing at volume 0.
    audio()->setBackgroundMusicVolume(store->getBool("bgMusicOn") ? Config::defaultBgMusicVolume : 0.0f);
    audio()->setEffectsVolume(store->getBool("soundEffectOn") ? Config::defaultSoundEffectVolume : 0.0f);

    audio()->preloadEffect("sounds/button_click.mp3");
    audio()->preloadEffect("sounds/collision.mp3");
    audio()->preloadEffect("sounds/win.mp3");

    database = new Database();
    database->initDB();
    optionLists = database->getAllRecords();

    audio()->playBackgroundMusic(Config::themeSoundPath("bg_music.mp3"), true);
    store->setString("playingMusic", store->getString("currentTheme"));

    initLayout();
    return true;
}

void HomeScene::initLayout()
{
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
    title->setTag(1);
    addChild(title);

    viewLayer = kite::Layer::create();
    viewLayer->setPosition(0, 0);
    addChild(viewLayer);

    showHomeView();

    setTouchEnabled(true);
    setKeyboardEnabled(true);

    const bool remember = settings()->getBool("rememberMyOptions");
    rememberLabel = kite::Label::createWithTTF(
        kite::format("Remember My Options : %s", remember ? "Yes" : "No"), Config::fontName, 40);
    rememberLabel->setColor(Config::color2());

    if (remember && !settings()->getString("title1").empty()) {
        kite::log("rememberMyOptions");
        delete optionItems;
        optionItems = new kite::RefVector<WheelItem>();
        const int count = settings()->getInt("numOfOptions");
        for (int i = 0; i < count; ++i) {
            kite::RefString* text =
                kite::RefString::create(settings()->getString(kite::format("title%d", i)));
            auto* item = new WheelItem(text, true);
            optionItems->pushBack(item);
            item->release();
        }
        showEnterTitleView();
    }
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

void HomeScene::onKeyReleased(kite::KeyCode key, kite::Event*)
{
    if (key != kite::KeyCode::Back) {
        return;
    }

    if (popupOpen) {
        removeAllPopup();
        return;
    }

    switch (currentView) {
        case homeView:
            kite::Director::getInstance()->end();
            break;
        case enterTitleView:
            // Unlike the view's back button, the key does not save the titles.
            showHomeView();
            break;
        case drawView:
        case resultView:
            showEnterTitleView();
            break;
        default:
            break;
    }
}

void HomeScene::onScrolled(kite::ScrollView*) {}

void HomeScene::onZoomed(kite::ScrollView*) {}

// --- bottom buttons of the draw view -----------------------------------------

void HomeScene::showBottomButtons()
{
    MyMenu* back = addButton(
        Config::themePath("btn-back.png"), [this](kite::Ref*) { showEnterTitleView(); },
        Config::bottomLeftButtonPos(), viewLayer);
    back->setTag(2);
    MyMenu* home = addButton(
        Config::themePath("btn-home.png"), [this](kite::Ref*) { showHomeView(); },
        Config::bottomRightButtonPos(), viewLayer);
    home->setTag(3);

    for (MyMenu* button : {back, home}) {
        button->setOpacity(0);
        button->runAction(kite::EaseIn::create(kite::FadeIn::create(0.3f), 0.5f));
    }

    if (wheel) {
        wheel->setTouchEnabled(true);
    }
}

void HomeScene::hideBottomButtons()
{
    for (int tag : {2, 3}) {
        if (kite::Node* button = viewLayer->getChildByTag(tag)) {
            viewLayer->removeChild(button);
        }
    }
}

// --- buttons and popups ------------------------------------------------------

MyMenu* HomeScene::addButton(const std::string& normalImage, const std::string& selectedImage,
                             const kite::MenuItem::Callback& action, const kite::Vec2& position,
                             kite::Node* parent)
{
    kite::ImageMenuItem* item = kite::ImageMenuItem::create(normalImage, selectedImage, action);
    item->setPosition(0, 0);
    item->setTag(1);

    MyMenu* menu = MyMenu::create(item);
    menu->setPosition(position);

    if (KITE_CHECK(parent != nullptr, "give addButton the layer the button goes on")) {
        parent->addChild(menu, 1);
    }

    menu->setGameScene(this);
    return menu;
}

MyMenu* HomeScene::addButton(const std::string& image, const kite::MenuItem::Callback& action,
                             const kite::Vec2& position, kite::Node* parent)
{
    return addButton(image, image, action, position, parent);
}

void HomeScene::addPopup(kite::Layer* panel, int returnView)
{
    if (!KITE_CHECK(panel != nullptr, "build the panel before opening it as a popup")) {
        return;
    }

    popupOpen = true;

    kite::ColorLayer* backdrop =
        kite::ColorLayer::create(kite::Color4B(0, 0, 0, 204), Config::winSize.width, Config::winSize.height);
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
    if (panel->getContentSize().height == Config::winSize.height) {
        closeImage = "images/icon-close.png";
        closePosition = kite::Vec2(p.x + w / 2 - 80, p.y + h / 2 - 100 - Config::getStatusBarHeight());
    } else {
        closeImage = Config::themePath("icon-close.png");
        closePosition = kite::Vec2(p.x + w / 2 - 80, p.y + h / 2 - 80);
    }
    addButton(
        closeImage, [this, panel, returnView](kite::Ref*) { removePopup(panel, returnView); }, closePosition,
        backdrop);

    setSwallowTouches(backdrop, true);

    viewLayer->addChild(backdrop, 2);

    currentPopup = panel;
    popupReturnView = returnView;
}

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
    if (playing != current) {
        audio()->playBackgroundMusic(kite::format("sounds/%s/bg_music.mp3", current.c_str()), true);
        settings()->setString("playingMusic", current);
    }
}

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
    listener->onTouchBegan = [this](kite::Touch* touch, kite::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](kite::Touch* touch, kite::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](kite::Touch* touch, kite::Event* event) { onTouchEnded(touch, event); };
    kite::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener, node);
}

// --- home view --------------------------------------------------------------

void HomeScene::showHomeView()
{
    kite::log("showHomeView");
    currentView = homeView;
    viewLayer->removeAllChildren();
    wheel = nullptr;  // it left with the view

    const kite::Vec2 center = Config::centerPoint();
    const float titleY = getChildByTag(1)->getPositionY();

    kite::Sprite* caption = makeSprite(Config::themePath("txt-number-option.png"));
    caption->setPosition(center.x, titleY - 200);
    viewLayer->addChild(caption);
    kite::Sprite* field = makeSprite(Config::themePath("field-num-of-option.png"));
    field->setPosition(center.x, caption->getPositionY() - 200);
    viewLayer->addChild(field);
    const float fieldY = field->getPositionY();

    numOfOptionsBox = kite::TextField::create(kite::Size(150, 100), kite::NineSliceSprite::create());
    numOfOptionsBox->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    numOfOptionsBox->setFontColor(Config::color1());
    numOfOptionsBox->setFontSize(70);
    numOfOptionsBox->setReturnType(kite::ReturnKeyType::Done);
    numOfOptionsBox->setDelegate(this);
    numOfOptionsBox->setPosition(center.x + 50, fieldY);

    kite::log("num_of_draw:%d", numOfOptions);

    // The chosen number, else the remembered count, else 5.
    std::string text("5");
    if (numOfOptions != 0) {
        text = kite::format("%d", numOfOptions);
    } else if (settings()->getBool("rememberMyOptions") && !settings()->getString("title1").empty()) {
        numOfOptions = settings()->getInt("numOfOptions");
        text = kite::format("%d", numOfOptions);
    }

    numOfOptionsBox->setText(text);
    updateNumOfOptionsX(utf8Length(text));
    numOfOptionsBox->setTag(10);
    numOfOptionsBox->setMaxLength(3);
    viewLayer->addChild(numOfOptionsBox);

    numOfOptions = valid_num() ? decimalValue(numOfOptionsBox->getText()) : 5;

    addButton(
        Config::themePath("icon-setting.png"), [this](kite::Ref*) { addSettingPopup(); },
        kite::Vec2(1180, caption->getPositionY()), viewLayer);
    // The theme preview's control mirrors the settings icon across the caption.
    addButton(
        Config::themePath("icon-theme.png"), [this](kite::Ref*) { addThemePreviewPopup(); },
        kite::Vec2(1536 - 1180, caption->getPositionY()), viewLayer);
    addButton(
        Config::themePath("arrow-left.png"), [this](kite::Ref*) { minusNum(); },
        kite::Vec2(field->getPositionX() - 200, fieldY), viewLayer);
    addButton(
        Config::themePath("arrow-right.png"), [this](kite::Ref*) { addNum(); },
        kite::Vec2(field->getPositionX() + 200, fieldY), viewLayer);

    kite::Label* maximum =
        kite::Label::createWithSystemFont(kite::format("Max : %d", Config::maxOptions), "Arial", 45);
    maximum->setColor(Config::color2());
    maximum->setPosition(center.x, fieldY - 100);
    viewLayer->addChild(maximum);

    addButton(
        Config::themePath("btn-ok.png"), [this](kite::Ref*) { showEnterTitleView(); },
        kite::Vec2(center.x, maximum->getPositionY() - 200), viewLayer);
}

bool HomeScene::is_number(const std::string& s)
{
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool HomeScene::valid_num()
{
    return numOfOptionsBox && is_number(numOfOptionsBox->getText());
}

void HomeScene::addNum()
{
    if (valid_num()) {
        // A count from outside the range (a saved list of fewer than two
        // titles) comes back into it rather than moving further out.
        if (numOfOptions < 2) {
            numOfOptions = 2;
        } else if (numOfOptions < Config::maxOptions) {
            numOfOptions += 1;
        } else {
            numOfOptions = Config::maxOptions;
        }
    } else {
        numOfOptions = 5;
    }

    const std::string text = kite::format("%d", numOfOptions);
    updateNumOfOptionsX(utf8Length(text));
    numOfOptionsBox->setText(text);
}

void HomeScene::minusNum()
{
    if (valid_num()) {
        if (numOfOptions > Config::maxOptions) {
            numOfOptions = Config::maxOptions;
        } else if (numOfOptions > 2) {
            numOfOptions -= 1;
        } else {
            numOfOptions = 2;
        }
    } else {
        numOfOptions = 5;
    }

    const std::string text = kite::format("%d", numOfOptions);
    updateNumOfOptionsX(utf8Length(text));
    numOfOptionsBox->setText(text);
}

// The field's text starts at its left, so the field moves left as the
// number grows to stay roughly centred over the field image.
void HomeScene::updateNumOfOptionsX(int length)
{
    if (!numOfOptionsBox) {
        return;
    }
    const float centerX = Config::centerPoint().x;
    switch (length) {
        case 1:
            numOfOptionsBox->setPositionX(centerX + 50);
            break;
        case 2:
            numOfOptionsBox->setPositionX(centerX + 30);
            break;
        case 3:
            numOfOptionsBox->setPositionX(centerX + 10);
            break;
        default:
            break;
    }
}

void HomeScene::onEditingBegan(kite::TextField*) {}

void HomeScene::onTextChanged(kite::TextField* field, const std::string& text)
{
    if (field != numOfOptionsBox) {
        return;
    }
    updateNumOfOptionsX(utf8Length(text));
}

void HomeScene::onEditingEnded(kite::TextField* field)
{
    if (field != numOfOptionsBox) {
        return;
    }

    const std::string typed = field->getText();
    if (!valid_num()) {
        field->setText("5");
    } else if (decimalValue(typed) <= 1) {
        field->setText("2");
    } else if (decimalValue(typed) > Config::maxOptions) {
        field->setText(kite::format("%d", Config::maxOptions));
    }

    numOfOptions = decimalValue(field->getText());

    if (field->getText() != typed) {
        updateNumOfOptionsX(utf8Length(field->getText()));
    }
}

void HomeScene::onReturn(kite::TextField*) {}

// --- enter-titles view ------------------------------------------------------

void HomeScene::showEnterTitleView()
{
    currentView = enterTitleView;

    viewLayer->removeAllChildren();
    wheel = nullptr;  // it left with the view

    // The previous table still refers to the previous vector until it is
    // replaced below, so that vector goes only then.
    kite::RefVector<kite::RefString>* previousTitleList = titleList;
    titleList = new kite::RefVector<kite::RefString>();

    const kite::Vec2 center = Config::centerPoint();
    const float titleY = getChildByTag(1)->getPositionY();

    kite::Sprite* heading = makeSprite(Config::themePath("txt-enter-title.png"));
    heading->setPosition(center.x, titleY - 200);
    viewLayer->addChild(heading);

    addButton(
        Config::themePath("icon-setting.png"), [this](kite::Ref*) { addSettingPopup(); },
        kite::Vec2(1180, heading->getPositionY()), viewLayer);

    for (int i = 0; i < numOfOptions; ++i) {
        if (optionItems && optionItems->size() > static_cast<std::size_t>(i)) {
            titleList->pushBack(kite::RefString::createWithFormat(
                "%s", optionItems->at(static_cast<std::size_t>(i))->getTitle()->getCString()));
        } else {
            titleList->pushBack(kite::RefString::createWithFormat("%d", i + 1));
        }
    }

    auto* table = new EnterTitleTableView(titleList);
    table->autorelease();
    table->setPosition(0, Config::isIphoneX() ? 950 : 650);
    viewLayer->addChild(table);
    titleTable = table;
    delete previousTitleList;

    // The label is held across views; the item of an earlier view may not be
    // gone yet, and a label can have only one parent.
    if (rememberLabel->getParent()) {
        rememberLabel->removeFromParent();
    }
    kite::LabelMenuItem* remember =
        kite::LabelMenuItem::create(rememberLabel, [this](kite::Ref*) { setRememberMyOptions(); });
    remember->setPosition(center.x, table->getPositionY() - 70);
    kite::Menu* rememberMenu = kite::Menu::create({remember});
    rememberMenu->setPosition(0, 0);
    viewLayer->addChild(rememberMenu);

    addButton(
        Config::themePath("btn-back.png"), [this](kite::Ref*) { showHomeViewAndSaveOptionList(); },
        Config::bottom1ButtonPos(), viewLayer);
    addButton(
        Config::themePath("btn-load.png"), [this](kite::Ref*) { addLoadPopup(); }, Config::bottom2ButtonPos(),
        viewLayer);
    addButton(
        Config::themePath("btn-save.png"), [this](kite::Ref*) { addSavePopup(); }, Config::bottom3ButtonPos(),
        viewLayer);
    addButton(
        Config::themePath("btn-start.png"), [this](kite::Ref*) { showDrawView(); },
        Config::bottom4ButtonPos(), viewLayer);
}

void HomeScene::saveTitleListToLocalDb()
{
    delete optionItems;
    optionItems = new kite::RefVector<WheelItem>();

    kite::KeyValueStore* store = settings();
    for (int i = 0; i < numOfOptions; ++i) {
        kite::RefString* title = titleList && titleList->size() > static_cast<std::size_t>(i)
                                     ? titleList->at(static_cast<std::size_t>(i))
                                     : kite::RefString::createWithFormat("%d", i + 1);
        auto* item = new WheelItem(title, true);
        optionItems->pushBack(item);
        item->release();
        store->setString(kite::format("title%d", i), title->getString());
    }

    store->setInt("numOfOptions", titleList ? static_cast<int>(titleList->size()) : 0);

    store->flush();
}

void HomeScene::showHomeViewAndSaveOptionList()
{
    saveTitleListToLocalDb();
    showHomeView();
}

void HomeScene::setRememberMyOptions()
{
    const char* word;
    if (!settings()->getBool("rememberMyOptions")) {
        settings()->setBool("rememberMyOptions", true);
        word = "Yes";
    } else {
        settings()->setBool("rememberMyOptions", false);
        word = "No";
    }
    settings()->flush();

    const std::string text = kite::format("Remember My Options : %s", word);
    // The item sizes its tap area from the label, so it changes the text.
    if (auto* item = dynamic_cast<kite::LabelMenuItem*>(rememberLabel->getParent())) {
        item->setString(text);
    } else {
        rememberLabel->setString(text);
    }
}

// --- draw and result views --------------------------------------------------

void HomeScene::showDrawView()
{
    // A loaded list can leave fewer options than a wheel needs: the view
    // stays as it is.
    if (numOfOptions < 2) {
        kite::log("showDrawView: needs at least 2 options, has %d", numOfOptions);
        return;
    }

    currentView = drawView;
    drawnCount = 0;

    saveTitleListToLocalDb();

    viewLayer->removeAllChildren();
    wheel = nullptr;

    const kite::Vec2 center = Config::centerPoint();
    wheel = new Wheel(numOfOptions, optionItems);
    wheel->setAnchorPoint(kite::Vec2(0, 0));
    wheel->setPosition(center.x, -500);
    viewLayer->addChild(wheel);

    wheelMoveToUp();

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
}

void HomeScene::wheelMoveToUp()
{
    for (WheelItem* item : *optionItems) {
        for (kite::Label* label : item->getLabelList()) {
            label->setColor(item->getStatus() ? kite::Color3B::white() : kite::Color3B::red());
        }
    }

    const float titleY = getChildByTag(1)->getPositionY();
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
    resultText->setAnchorPoint(kite::Vec2(0.5f, 1));
    resultText->setPosition(center.x, heading->getPositionY() - 120);
    kite::log("result:%s", resultText->getString().c_str());
    panel->addChild(resultText);

    const float b = resultText->getPositionY() - 150 - resultText->getContentSize().height;
    addButton(
        Config::themePath("btn-replay.png"), [this](kite::Ref*) { replay(); }, kite::Vec2(center.x - 150, b),
        panel);
    addButton(
        Config::themePath("btn-home.png"), [this](kite::Ref*) { showHomeView(); },
        kite::Vec2(center.x + 150, b), panel);

    panel->setTag(5);
    viewLayer->addChild(panel);
    panel->setOpacity(0);
    panel->runAction(kite::EaseOut::create(kite::FadeIn::create(0.5f), 0.3f));
}

void HomeScene::replay()
{
    if (kite::Node* panel = viewLayer->getChildByTag(5)) {
        viewLayer->removeChild(panel);
    }
    wheelMoveToUp();
}

// --- save and load popups ---------------------------------------------------

void HomeScene::addSavePopup()
{
    const kite::Vec2 center = Config::centerPoint();

    kite::ColorLayer* panel = kite::ColorLayer::create(opaque(Config::bgColor()), 950, 600);
    panel->setPosition(center.x, center.y + 90);

    kite::Label* heading = kite::Label::createWithSystemFont("Name of List", "Arial", 70);
    heading->setColor(Config::color2());
    heading->setPosition(475, 480);
    panel->addChild(heading);

    kite::Sprite* fieldImage = makeSprite(Config::themePath("field-enter-title.png"));
    fieldImage->setPosition(475, 360);
    panel->addChild(fieldImage);

    kite::TextField* field = kite::TextField::create(kite::Size(450, 90), kite::NineSliceSprite::create());
    field->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    field->setPosition(fieldImage->getPosition());
    field->setReturnType(kite::ReturnKeyType::Done);
    field->setInputMode(kite::InputMode::SingleLine);
    field->setFontColor(Config::color1());
    field->setDelegate(this);
    panel->addChild(field);

    addButton(
        Config::themePath("btn-save.png"), [this, field](kite::Ref*) { saveOptionList(field); },
        kite::Vec2(355, 180), panel);
    const int returnView = currentView;
    addButton(
        Config::themePath("btn-back.png"),
        [this, panel, returnView](kite::Ref*) { removePopup(panel, returnView); }, kite::Vec2(595, 180),
        panel);

    addPopup(panel, currentView);
    currentView = savePopupView;

    // The keyboard opens at once; the field can take focus only once it is
    // on stage.
    field->openKeyboard();
}

void HomeScene::saveOptionList(kite::TextField* field)
{
    kite::log("%s", field->getText().c_str());

    std::vector<std::string> titles;
    if (titleList) {
        for (kite::RefString* title : *titleList) {
            titles.push_back(title->getString());
        }
    }

    database->addOptionList(field->getText(), titles);

    removePopup(dynamic_cast<kite::Layer*>(field->getParent()), popupReturnView);
}

void HomeScene::addLoadPopup()
{
    delete optionLists;
    optionLists = database->getAllRecords();
    if (!optionLists) {
        optionLists = new kite::RefVector<OptionList>();
    }

    const kite::Vec2 center = Config::centerPoint();
    kite::ColorLayer* panel = kite::ColorLayer::create(opaque(Config::bgColor()), 950, 1620);
    panel->setPosition(center.x, center.y + 90);

    kite::Label* heading = kite::Label::createWithSystemFont("My Favourite List", "Arial", 65);
    heading->setColor(Config::color2());
    heading->setPosition(475, 1470);
    panel->addChild(heading);

    const int n = static_cast<int>(optionLists->size());
    const float headingHeight = heading->getBoundingBox().size.height;
    float contentHeight = n * 130.0f + 20;
    const float viewHeight = 1470 - headingHeight - 130 + 30;
    if (contentHeight < viewHeight) {
        contentHeight = viewHeight;
    }

    kite::ColorLayer* content = kite::ColorLayer::create(kite::Color4B(255, 255, 255, 0), 950, contentHeight);
    kite::log("scrollLayerHeight:%f", contentHeight);

    loadListView = kite::ScrollView::create(kite::Size(950, viewHeight), content);
    loadListView->setPosition(0, 50);
    panel->addChild(loadListView, 0, 2);
    loadListView->setContentOffset(kite::Vec2(0, viewHeight - contentHeight), false);
    kite::log("getContentOffset:%f", loadListView->getContentOffset().y);
    loadListView->setDirection(kite::ScrollView::Direction::Vertical);
    loadListView->setBounceable(true);
    loadListView->setDelegate(this);

    for (int i = 0; i < n; ++i) {
        // The row's actions keep their list alive even if the vector that
        // read it is replaced first.
        kite::RefPtr<OptionList> list = optionLists->at(static_cast<std::size_t>(i));
        const float y = contentHeight - 130.0f * i;

        kite::Label* text = kite::Label::createWithSystemFont(
            kite::format("%d. %s", i + 1, list->getTitle().c_str()), "Arial", 70);
        text->setColor(Config::color3());
        text->setDimensions(610, 80);
        text->setAlignment(kite::TextHAlignment::Left, kite::TextVAlignment::Top);
        kite::LabelMenuItem* row =
            kite::LabelMenuItem::create(text, [this, list](kite::Ref*) { loadOptionList(list); });
        row->setAnchorPoint(kite::Vec2(0, 1));
        row->setPosition(220, y);
        kite::Menu* rowMenu = kite::Menu::create({row});
        rowMenu->setPosition(0, 0);
        content->addChild(rowMenu);

        addButton(
            Config::themePath("icon-delete.png"), [this, list](kite::Ref*) { removeOptionList(list); },
            kite::Vec2(120, y - 45), content);
    }

    addPopup(panel, currentView);
    currentView = loadPopupView;
}

void HomeScene::loadOptionList(OptionList* list)
{
    kite::log("loadOptionList");

    kite::RefVector<OptionTitle>* options = list->getOptionTitleList();
    numOfOptions = options ? static_cast<int>(options->size()) : 0;

    removeAllPopup();

    showEnterTitleView();

    if (options) {
        for (std::size_t i = 0; i < options->size() && i < titleList->size(); ++i) {
            titleList->at(i)->initWithFormat("%s", options->at(i)->getTitle().c_str());
        }
    }

    titleTable->setTitleList(titleList);
}

void HomeScene::removeOptionList(OptionList* list)
{
    database->removeOptionList(list->getId());
    removeAllPopup();
    addLoadPopup();
}

// --- settings popup ---------------------------------------------------------

void HomeScene::addSettingPopup()
{
    const kite::Vec2 center = Config::centerPoint();

    kite::ColorLayer* panel = kite::ColorLayer::create(opaque(Config::bgColor()), 950, 740);
    panel->setPosition(center.x, center.y + 90);

    kite::Label* heading = kite::Label::createWithSystemFont("Setting", "Arial", 75);
    heading->setColor(Config::color2());
    heading->setPosition(475, 740 - 120);
    panel->addChild(heading);

    kite::KeyValueStore* store = settings();
    struct Entry {
        std::string text;
        float size;
        float y;
        void (HomeScene::*action)(kite::Ref*);
    };
    const float firstY = heading->getPositionY() - 150;
    const Entry entries[] = {
        {store->getBool("bgMusicOn") ? "Background Music : On" : "Background Music : Off", 55, firstY,
         &HomeScene::switchBgMusic},
        {store->getBool("soundEffectOn") ? "Sound Effect : On" : "Sound Effect : Off", 55, firstY - 100,
         &HomeScene::switchSoundEffect},
        {store->getBool("noRepeatResult") ? "Repeat Results : No" : "Repeat Results : Yes", 55, firstY - 200,
         &HomeScene::switchRepeatResult},
        {store->getBool("randomResult") ? "Random Results : Yes" : "Random Results : No", 55, firstY - 300,
         &HomeScene::switchRandomResult},
        {"Privacy Policy", 30, firstY - 400, &HomeScene::buttonClickPrivacyPolicy},
    };
    for (const Entry& entry : entries) {
        kite::Label* label = kite::Label::createWithSystemFont(entry.text, "Arial", entry.size);
        label->setColor(Config::color3());
        auto action = entry.action;
        kite::LabelMenuItem* item = kite::LabelMenuItem::create(
            label, [this, action](kite::Ref* sender) { (this->*action)(sender); });
        item->setPosition(475, entry.y);
        kite::Menu* menu = kite::Menu::create({item});
        menu->setPosition(0, 0);
        panel->addChild(menu);
    }

    addPopup(panel, currentView);
    currentView = settingPopupView;
}

namespace {

void setEntryText(kite::Ref* sender, const std::string& text)
{
    if (auto* item = dynamic_cast<kite::LabelMenuItem*>(sender)) {
        item->setString(text);
    }
}

}  // namespace

void HomeScene::switchBgMusic(kite::Ref* sender)
{
    // The track keeps playing either way; only its volume changes.
    if (!settings()->getBool("bgMusicOn")) {
        settings()->setBool("bgMusicOn", true);
        setEntryText(sender, "Background Music : On");
        audio()->setBackgroundMusicVolume(Config::defaultBgMusicVolume);
    } else {
        settings()->setBool("bgMusicOn", false);
        setEntryText(sender, "Background Music : Off");
        audio()->setBackgroundMusicVolume(0.0f);
    }
}

void HomeScene::switchSoundEffect(kite::Ref* sender)
{
    if (!settings()->getBool("soundEffectOn")) {
        settings()->setBool("soundEffectOn", true);
        setEntryText(sender, "Sound Effect : On");
        audio()->setEffectsVolume(Config::defaultSoundEffectVolume);
    } else {
        settings()->setBool("soundEffectOn", false);
        setEntryText(sender, "Sound Effect : Off");
        audio()->setEffectsVolume(0.001f);
    }
}

void HomeScene::switchRepeatResult(kite::Ref* sender)
{
    if (settings()->getBool("noRepeatResult")) {
        settings()->setBool("noRepeatResult", false);
        setEntryText(sender, "Repeat Results : Yes");
    } else {
        settings()->setBool("noRepeatResult", true);
        setEntryText(sender, "Repeat Results : No");
    }
}

void HomeScene::switchRandomResult(kite::Ref* sender)
{
    if (settings()->getBool("randomResult")) {
        settings()->setBool("randomResult", false);
        setEntryText(sender, "Random Results : No");
    } else {
        settings()->setBool("randomResult", true);
        setEntryText(sender, "Random Results : Yes");
    }
}

void HomeScene::buttonClickPrivacyPolicy(kite::Ref*)
{
    const std::string url = privacyPolicyUrl();
    if (!url.empty()) {
        kite::WebOpener::open(url);
    }
}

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
    }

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
    const float CW = n * (g + cw) + 2 * 50 - g;

    kite::log("selectedThemeCell: %f", selected->getPositionX());

    float o = 300 - selected->getPositionX();
    kite::log("scrollOffsetX: %f", o);

    if (-o > CW - W) {
        o = -(CW - W);
    } else if (-o < selected->getContentSize().width) {
        o = 0;
    }

    scroll->setContentOffset(kite::Vec2(o, 0), false);

    strip->setContentSize(kite::Size(CW, 380));

    addPopup(popup, currentView);
    currentView = themePreviewPopupView;
}

void HomeScene::selectTheme()
{
    if (selectingTheme) {
        selectingTheme->confirmSelect();
    }
}
