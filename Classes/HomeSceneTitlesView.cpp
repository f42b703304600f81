#include "HomeSceneParts.h"

using namespace homescene;

// --- enter-titles view ------------------------------------------------------

void HomeScene::showEnterTitleView()
{
    currentView = enterTitleView;

    viewLayer->removeAllChildren();
    wheel = nullptr;  // it left with the view

    // The previous table still refers to the previous vector until it is
    // replaced below, so that vector goes only then.
    std::unique_ptr<kite::RefVector<kite::RefString>> previousTitleList = std::move(titleList);
    titleList = std::make_unique<kite::RefVector<kite::RefString>>();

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

    auto* table = new EnterTitleTableView(titleList.get());
    table->autorelease();
    table->setPosition(0, Config::isIphoneX() ? 950 : 650);
    viewLayer->addChild(table);
    titleTable = table;
    previousTitleList.reset();
    // The rows are rebuilt for a paste, so it is handled after the key that
    // made it, in the next frame.
    table->pasteHandler = [this](std::size_t row, const std::string& text) {
        std::vector<std::string> lines = TitleText::lines(text);
        runAction(kite::CallFunc::create([this, row, lines] { pasteTitles(row, lines); }));
    };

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
    setMainButton(enterTitleView,
                  addButton(
                      Config::themePath("btn-start.png"), [this](kite::Ref*) { showDrawView(); },
                      Config::bottom4ButtonPos(), viewLayer));
    // Start opens the wheel next: its pictures are decoded while the titles
    // are typed, not when the wheel is first drawn.
    Wheel::preloadPictures();
}

void HomeScene::saveTitleListToLocalDb()
{
    optionItems = std::make_unique<kite::RefVector<WheelItem>>();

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
    dropDraft();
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
