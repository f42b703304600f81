// Shared by the files that make up HomeScene: each view and popup lives in a
// file of its own (HomeScene.cpp holds the scene's start, input, buttons and
// popups), and these small helpers serve all of them.
#pragma once

#include <charconv>
#include <climits>
#include <new>

#include "HomeScene.h"
#include "Config.h"
#include "Database.h"
#include "EnterTitleTableView.h"
#include "MyMenu.h"
#include "Notice.h"
#include "OptionList.h"
#include "OptionTitle.h"
#include "Notice.h"
#include "ResultHistory.h"
#include "TitleText.h"
#include "SpinHint.h"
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
#include "ui/FocusRing.h"
#include "ui/Menu.h"

#ifndef ROTASELECT_PRIVACY_URL
#define ROTASELECT_PRIVACY_URL ""
#endif

namespace homescene {

// Set once the wheel has been dragged for the first time: the draw view's
// hint is never shown again. The hint's tag in the view layer.
inline constexpr const char* firstSpinKey = "firstSpinDone";
inline constexpr int spinHintTag = 77;

// Room below the result text for the replay and home buttons (half their
// height and a margin), and the smallest size the result text shrinks to.
inline constexpr float resultButtonRoom = 90;
inline constexpr float minResultFontSize = 48;

// Shrinks a result text taller than `maxHeight` step by step down to the
// smallest readable size, then keeps the lines that fit, the last one
// ending with an ellipsis.
inline void fitResultText(kite::Label* text, float maxHeight)
{
    float size = text->getFontSize();
    while (text->getContentSize().height > maxHeight && size > minResultFontSize) {
        size = std::max(minResultFontSize, size - 4);
        text->setFontSize(size);
    }
    const int lines = text->getLineCount();
    if (text->getContentSize().height <= maxHeight || lines < 2) {
        return;
    }
    const float full = text->getContentSize().height;
    text->setMaxLines(1);
    const float one = text->getContentSize().height;
    const float step = (full - one) / static_cast<float>(lines - 1);
    text->setMaxLines(std::max(1, 1 + static_cast<int>((maxHeight - one) / step)));
}


inline kite::KeyValueStore* settings()
{
    return kite::KeyValueStore::getInstance();
}

inline kite::AudioEngine* audio()
{
    return kite::AudioEngine::getInstance();
}

// A picture node; a missing file still gives an empty sprite, so the layout
// keeps its shape and nothing below has to test for null.
inline kite::Sprite* makeSprite(const std::string& file)
{
    kite::Sprite* sprite = kite::Sprite::create(file);
    return sprite ? sprite : kite::Sprite::create();
}

inline kite::Color4B opaque(kite::Color3B color)
{
    return kite::Color4B(color, 255);
}

// A count of options from the store or a saved list, brought into what a
// wheel can have, so that no stored value reaches the views out of range.
inline int usableCount(int count)
{
    return count < 2 ? 2 : (count > Config::maxOptions ? Config::maxOptions : count);
}

// Characters, not bytes: the field's length limit counts characters too.
inline int utf8Length(const std::string& text)
{
    int count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

// The value of a text made only of digits; a value too large for an int
// reads as INT_MAX, which every caller treats as "too large".
inline int decimalValue(const std::string& digits)
{
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    return error == std::errc::result_out_of_range ? INT_MAX : value;
}

// A path as a file:// address: every byte outside the unreserved set and '/'
// is percent-encoded, so spaces or '#' in the install path stay part of it.
inline std::string fileUrl(const std::string& path)
{
    return "file://" + TitleText::percentEncode(path, "/");
}

// The configured address, or else the page that ships with the app.
inline std::string privacyPolicyUrl()
{
    const std::string configured = ROTASELECT_PRIVACY_URL;
    if (!configured.empty()) {
        return configured;
    }
    const std::string page = "web/privacy.html";
    std::string path = kite::FileUtils::getInstance()->fullPathForFilename(page);
    if (path.empty()) {
        KITE_LOG_WARNING("privacy page %s not found: nothing is opened", page.c_str());
        return {};
    }
    return fileUrl(path);
}


}  // namespace homescene
