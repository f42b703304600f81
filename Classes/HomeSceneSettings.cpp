/*
 * Shows the settings popup and carries out its switches. The key-value store holds the only copy
 * of each flag used here: the rows take their texts from it when the popup opens, and each switch
 * flips its flag there and rewrites the tapped row. The two sound switches also change the volume
 * at once, while the two result switches only store their choice.
 */
#include "HomeSceneParts.h"

using namespace homescene;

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
        // The methods share one signature, so a single loop can connect every row.
        void (HomeScene::*action)(kite::Ref*);
    };
    const float firstY = heading->getPositionY() - 150;
    // The texts here and those written by the switch methods must stay the same, or a row would
    // read differently after reopening. Rows start at 740 - 120 - 150 = 470 and step down by 100,
    // which puts the last at 70, still inside the panel.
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
        // Copied so that the callback holds the method pointer itself; the entries array is gone
        // once this method returns, long before a tap.
        auto action = entry.action;
        kite::LabelMenuItem* item = kite::LabelMenuItem::create(
            label, [this, action](kite::Ref* sender) { (this->*action)(sender); });
        item->setPosition(475, entry.y);
        kite::Menu* menu = kite::Menu::create({item});
        // With the menu at the origin, the item's position counts directly in the panel's
        // coordinates.
        menu->setPosition(0, 0);
        panel->addChild(menu);
    }

    addPopup(panel, currentView);
    currentView = settingPopupView;
}

namespace {

// Changes the tapped row in place, so the popup need not be rebuilt. With a null sender or one of
// another type the text stays, but the caller's setting is still stored.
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
        // Off means a very low volume here, not zero as for the music, so a test for zero would
        // not detect it.
        audio()->setEffectsVolume(0.001f);
    }
}

// The flag says the opposite of the text: noRepeatResult set to true reads "Repeat Results : No".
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

// Here flag and text agree, unlike in switchRepeatResult, so the two branches cannot be copied
// from one to the other.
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
    // The address is empty only when the app's own page was not found, which privacyPolicyUrl has
    // already logged.
    if (!url.empty()) {
        kite::WebOpener::open(url);
    }
}
