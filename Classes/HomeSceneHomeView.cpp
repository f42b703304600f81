/*
 * Builds the view where the number of options is chosen and keeps the field's text and
 * numOfOptions in step. The arrows change the number first and then write it into the field;
 * typing goes the other way, with the text corrected and read back once editing ends. Both ways
 * hold the count between 2 and Config::maxOptions and fall back to 5 when the text is not a plain
 * number. showHomeView has to create the field before the arrow methods run, since they write to
 * it without a test.
 */
#include "HomeSceneParts.h"

using namespace homescene;

// --- home view --------------------------------------------------------------

void HomeScene::showHomeView()
{
    kite::log("showHomeView");
    currentView = homeView;
    // recordResult stores this name with each result, so a wheel set up from here on is not
    // credited to a list loaded earlier.
    loadedListName.clear();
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
    numOfOptionsBox->setInputMode(kite::InputMode::Numeric);
    numOfOptionsBox->setDelegate(this);
    numOfOptionsBox->setPosition(center.x + 50, fieldY);

    kite::log("num_of_draw:%d", numOfOptions);

    // The chosen number, else the remembered count, else 5.
    std::string text("5");
    // A count from a short saved list or from the store is shown within
    // what a wheel can have.
    if (numOfOptions != 0) {
        // Only the text is brought into range here; numOfOptions follows when the text is read
        // back below. After loading a list with one title the count is 1, the field shows "2", and
        // the count then becomes 2.
        text = kite::format("%d", usableCount(numOfOptions));
    } else if (settings()->getBool("rememberMyOptions") && !settings()->getString("title1").empty()) {
        numOfOptions = usableCount(settings()->getInt("numOfOptions"));
        text = kite::format("%d", numOfOptions);
    }

    numOfOptionsBox->setText(text);
    // The field was placed for one digit above; a text of two or three digits needs it further
    // left.
    updateNumOfOptionsX(utf8Length(text));
    numOfOptionsBox->setTag(10);
    numOfOptionsBox->setMaxLength(3);
    viewLayer->addChild(numOfOptionsBox);

    // Reading the count back from the field makes both agree, also in the case where nothing was
    // chosen or remembered and only the text held the 5.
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

    setMainButton(homeView, addButton(
                                Config::themePath("btn-ok.png"), [this](kite::Ref*) { showEnterTitleView(); },
                                kite::Vec2(center.x, maximum->getPositionY() - 200), viewLayer));
}

// Signs, spaces and decimal points are refused along with empty text, so decimalValue is given
// digits only; for an empty text it would return 0.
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

// Tests the form, not the range: "0" and "999" both pass, and onEditingEnded limits them
// afterwards.
bool HomeScene::valid_num()
{
    return numOfOptionsBox && is_number(numOfOptionsBox->getText());
}

// Steps from numOfOptions, not from the text; the text only decides between stepping and starting
// again at 5. A count of 7 becomes 8, and one at or above the maximum ends at the maximum.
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

    // Going from 9 to 10 adds a digit, so the field moves from 50 to 30 right of the centre along
    // with the new text.
    const std::string text = kite::format("%d", numOfOptions);
    updateNumOfOptionsX(utf8Length(text));
    numOfOptionsBox->setText(text);
}

// The upper limit is tested first, so a count three above the maximum drops straight to the
// maximum instead of to two above it.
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
        // An empty text, or one longer than three characters, leaves the field where it was.
        default:
            break;
    }
}

void HomeScene::onEditingBegan(kite::TextField*) {}

void HomeScene::onTextChanged(kite::TextField* field, const std::string& text)
{
    // The scene is also the delegate of the save popup's name field, whose typing must not move
    // the number field.
    if (field != numOfOptionsBox) {
        return;
    }
    updateNumOfOptionsX(utf8Length(text));
}

// Digits are checked before the value, as decimalValue expects. An empty text becomes "5", "1"
// becomes "2", and a value over the maximum becomes the maximum.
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

    // Read after the corrections, so the count that leaves here is in range.
    numOfOptions = decimalValue(field->getText());

    // The field was placed for what was typed; a replacement can be shorter, as when "abc" turns
    // into "5".
    if (field->getText() != typed) {
        updateNumOfOptionsX(utf8Length(field->getText()));
    }
}

void HomeScene::onReturn(kite::TextField*) {}
