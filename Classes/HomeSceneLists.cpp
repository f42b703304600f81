/*
 * Saves the current titles as a named list and shows the saved lists to load or delete. Each
 * opening of the load popup reads the database again into optionLists and builds one row per list.
 * Loading sets the name and count first, then opens the title view, and only then copies the
 * titles into titleList. Both popups hand the view below to addPopup before they change
 * currentView, so that order has to stay. Rebuilding the load popup replaces loadListView, so its
 * scroll position is read beforehand.
 */
#include "HomeSceneParts.h"
#include "system/Platform.h"

using namespace homescene;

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
    // The scene's field callbacks compare their field with numOfOptionsBox, so this name is not
    // corrected as if it were a number.
    field->setDelegate(this);
    panel->addChild(field);

    setMainButton(savePopupView,
                  addButton(
                      Config::themePath("btn-save.png"), [this, field](kite::Ref*) { saveOptionList(field); },
                      kite::Vec2(355, 180), panel));
    // Copied now because currentView becomes savePopupView below; reading the member when Back is
    // tapped would name the popup itself.
    const int returnView = currentView;
    addButton(
        Config::themePath("btn-back.png"),
        [this, panel, returnView](kite::Ref*) { removePopup(panel, returnView); }, kite::Vec2(595, 180),
        panel);

    // The list can also leave as text: on the clipboard, or as a link.
    std::vector<kite::MenuItem*> extras;
    auto textButton = [](const std::string& text, const kite::MenuItem::Callback& action) {
        kite::Label* label = kite::Label::createWithSystemFont(text, "Arial", 45);
        label->setColor(Config::color2());
        return kite::LabelMenuItem::create(label, action);
    };
    extras.push_back(textButton("Copy titles", [this](kite::Ref*) { copyTitles(); }));
    // Share and file picking appear only where the platform offers them, so the row holds one to
    // three texts.
    if (kite::Platform* platform = kite::Platform::get(); platform && platform->canShareLinks()) {
        extras.push_back(textButton("Share", [this](kite::Ref*) { shareTitles(); }));
    }
    if (kite::Platform* platform = kite::Platform::get(); platform && platform->canPickTextFile()) {
        extras.push_back(textButton("From a file", [this](kite::Ref*) { pickTitlesFile(); }));
    }
    // One more gap than there are texts spreads them evenly over the width of 950: a single text
    // sits at 475, three at 237.5, 475 and 712.5.
    const float spacing = 950.0f / static_cast<float>(extras.size() + 1);
    for (std::size_t i = 0; i < extras.size(); ++i) extras[i]->setPosition(spacing * static_cast<float>(i + 1), 0);
    MyMenu* extraMenu = MyMenu::createWithArray(extras);
    extraMenu->setGameScene(this);
    extraMenu->setPosition(0, 65);
    panel->addChild(extraMenu, 1);

    addPopup(panel, currentView);
    currentView = savePopupView;

    // The keyboard opens at once; the field can take focus only once it is
    // on stage.
    field->openKeyboard();
}

// The field must be a direct child of the popup's panel, because its parent is what gets closed at
// the end.
void HomeScene::saveOptionList(kite::TextField* field)
{
    kite::log("%s", field->getText().c_str());

    std::vector<std::string> titles;
    // Without a titleList the name is still saved, with no titles.
    if (titleList) {
        for (kite::RefString* title : *titleList) {
            titles.push_back(title->getString());
        }
    }

    database->addOptionList(field->getText(), titles);
    tellDatabaseNotice();

    // The view to return to comes from popupReturnView, as currentView names the save popup by
    // now.
    removePopup(dynamic_cast<kite::Layer*>(field->getParent()), popupReturnView);
}

void HomeScene::addLoadPopup()
{
    ++loadPopupBuilds;
    optionLists = database->getAllRecords();
    tellDatabaseNotice();
    // A null result is turned into an empty vector, so the code below can ask for its size and
    // shows the text for no lists.
    if (!optionLists) {
        optionLists = std::make_unique<kite::RefVector<OptionList>>();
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
    // Each row takes 130, plus 20 in all. With a heading 70 high the visible part is 1300: ten
    // lists need 1320 and scroll, while three need 410 and are raised to 1300. Without that
    // minimum, a short list would not start at the top, since rows are placed down from
    // contentHeight.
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
    // Offsets count from the bottom, so this negative value brings the top of the content into
    // view. With 1320 of content in 1300 of view it is -20; an offset of 0 would show the end of
    // the list.
    loadListView->setContentOffset(kite::Vec2(0, viewHeight - contentHeight), false);
    kite::log("getContentOffset:%f", loadListView->getContentOffset().y);
    loadListView->setDirection(kite::ScrollView::Direction::Vertical);
    loadListView->setBounceable(true);
    loadListView->setDelegate(this);

    for (int i = 0; i < n; ++i) {
        // The row's actions keep their list alive even if the vector that
        // read it is replaced first.
        kite::RefPtr<OptionList> list = optionLists->at(static_cast<std::size_t>(i));
        // This is the row's top edge, matching the text's top-left anchor; the delete icon sits 45
        // lower, near the middle of the 80 high text.
        const float y = contentHeight - 130.0f * i;

        kite::Label* text = kite::Label::createWithSystemFont(
            kite::format("%d. %s", i + 1, list->getTitle().c_str()), "Arial", 70);
        text->setColor(Config::color3());
        text->setDimensions(610, 80);
        // One line: a name too long for the row ends with an ellipsis.
        text->setMaxLines(1);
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

    // The text goes on the panel, not in the scrolling content, and is centred on the scroll view,
    // whose lower edge is at 50.
    if (n == 0) {
        kite::Label* empty = kite::Label::createWithSystemFont("No saved lists yet", "Arial", 60);
        empty->setColor(Config::color3());
        empty->setPosition(475, 50 + viewHeight / 2);
        panel->addChild(empty);
    }

    addPopup(panel, currentView);
    currentView = loadPopupView;
}

// The list has to outlive the closing of the popups, because its titles are read after that.
void HomeScene::loadOptionList(OptionList* list)
{
    kite::log("loadOptionList");
    loadedListName = list->getTitle();

    kite::RefVector<OptionTitle>* options = list->getOptionTitleList();
    // A list holds what was saved: fewer than two titles are shown as they
    // are (Start then says what is missing); more than a wheel can have are
    // cut to the first ones.
    numOfOptions = options ? std::min(static_cast<int>(options->size()), Config::maxOptions) : 0;

    removeAllPopup();

    showEnterTitleView();

    // The smaller of the two sizes ends the copy, so titles beyond what titleList holds are left
    // out and entries without a saved title are not touched.
    if (options) {
        for (std::size_t i = 0; i < options->size() && i < titleList->size(); ++i) {
            // The title is passed as an argument, not as the format, so a percent sign in "50%
            // off" stays plain text.
            titleList->at(i)->initWithFormat("%s", options->at(i)->getTitle().c_str());
        }
    }

    titleTable->setTitleList(titleList.get());
}

void HomeScene::rebuildLoadPopup()
{
    // The rebuilt list shows the same rows as before: the distance scrolled
    // from the top is kept, within the new list's range.
    const float fromTop =
        loadListView ? loadListView->getContentOffset().y - loadListView->minContainerOffset().y : 0;
    // The popups go first so that currentView is the view below again when addLoadPopup passes it
    // on. For the scroll position, take an old minimum of -500 and an offset of -300, which is 200
    // from the top. With one row fewer the minimum is -370 and the new offset -170, unless the
    // maximum is lower.
    removeAllPopup();
    addLoadPopup();
    const kite::Vec2 top = loadListView->minContainerOffset();
    loadListView->setContentOffset(
        kite::Vec2(0, std::min(top.y + fromTop, loadListView->maxContainerOffset().y)), false);
}
