#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Config.h"
#include "EnterTitleTableView.h"
#include "HomeScene.h"
#include "MyMenu.h"
#include "Wheel.h"
#include "WheelItem.h"
#include "backend/headless/RecordingAudioEngine.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "testing/Harness.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace scenetest {

inline kite::Vec2 worldCentre(const kite::Node* node)
{
    const kite::Size size = node->getContentSize();
    return node->convertToWorldSpace(kite::Vec2(size.width / 2, size.height / 2));
}

// Whether a node and all its ancestors are visible and it is on stage.
inline bool shown(const kite::Node* node)
{
    if (!node->isRunning()) return false;
    for (const kite::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// The whole app on the headless backend, from a fresh data directory.
class SceneFixture : public ::testing::Test {
protected:
    // Layout is in design units, so a small frame changes nothing the tests
    // look at and draws far faster; the golden tests ask for the full size.
    explicit SceneFixture(kite::Size framePixels = kite::Size(192, 256)) : harness(withFrame(framePixels)) {}

    void SetUp() override { ASSERT_TRUE(start()); }

    void TearDown() override { harness.shutdown(); }

    bool start()
    {
        if (!harness.launch(app)) return false;
        harness.frame();
        return scene() != nullptr;
    }

    // Ends the app as a process end would and starts it again on the same
    // data directory.
    bool restart()
    {
        harness.shutdown();
        harness.clearLog();
        harness.audio().clearCalls();
        return start();
    }

    kite::KeyValueStore* store() const { return kite::KeyValueStore::getInstance(); }

    HomeScene* scene() const { return AppDelegate::homeScene(); }

    kite::Layer* viewLayer() const { return scene()->getViewLayer(); }

    // The image button (on stage) whose normal image is `file`.
    kite::ImageMenuItem* button(const std::string& file) const
    {
        return dynamic_cast<kite::ImageMenuItem*>(harness.findNode([&](kite::Node* n) {
            auto* item = dynamic_cast<kite::ImageMenuItem*>(n);
            return item && shown(item) && item->getNormalImage() && item->getNormalImage()->getFile() == file;
        }));
    }

    kite::ImageMenuItem* themedButton(const std::string& file) const
    {
        return button(Config::themePath(file));
    }

    // Taps the themed image button; fails the test when it is not shown.
    void tapThemed(const std::string& file)
    {
        kite::ImageMenuItem* item = themedButton(file);
        ASSERT_NE(item, nullptr) << "no button " << file;
        harness.tap(worldCentre(item));
    }

    // A label on stage whose text is `text`.
    kite::Label* label(const std::string& text) const
    {
        return dynamic_cast<kite::Label*>(harness.findNode([&](kite::Node* n) {
            auto* l = dynamic_cast<kite::Label*>(n);
            return l && shown(l) && l->getString() == text;
        }));
    }

    // A label on stage whose text starts with `prefix`.
    kite::Label* labelStartingWith(const std::string& prefix) const
    {
        return dynamic_cast<kite::Label*>(harness.findNode([&](kite::Node* n) {
            auto* l = dynamic_cast<kite::Label*>(n);
            return l && shown(l) && l->getString().rfind(prefix, 0) == 0;
        }));
    }

    void tapLabel(const std::string& text)
    {
        kite::Label* l = label(text);
        ASSERT_NE(l, nullptr) << "no label " << text;
        harness.tap(worldCentre(l));
    }

    kite::TextField* numberField() const { return scene()->getNumOfOptionsBox(); }

    // Empties a focused field with End and Backspace, as a user would.
    void clearField(kite::TextField* field)
    {
        harness.key(kite::KeyCode::End);
        for (int n = 0; n < 64 && !field->getText().empty(); ++n) harness.key(kite::KeyCode::Backspace);
        ASSERT_TRUE(field->getText().empty()) << "Backspace left " << field->getText();
    }

    // Focuses the number field, replaces its text with `text` as typed, and
    // ends the edit with Enter.
    void typeNumber(const std::string& text)
    {
        kite::TextField* field = numberField();
        harness.tap(worldCentre(field));
        ASSERT_TRUE(field->isEditing());
        clearField(field);
        harness.type(text);
        harness.key(kite::KeyCode::Enter);
    }

    // The backdrop of the open popup, or null.
    kite::Node* backdrop() const { return viewLayer()->getChildByTag(999); }

    // A node on stage inside the open popup.
    kite::Node* inPopup(const std::function<bool(kite::Node*)>& match) const
    {
        kite::Node* back = backdrop();
        if (!back) return nullptr;
        return harness.findNode([&](kite::Node* n) {
            for (kite::Node* p = n; p; p = p->getParent()) {
                if (p == back) return shown(n) && match(n);
            }
            return false;
        });
    }

    // The themed image button inside the open popup.
    kite::ImageMenuItem* popupButton(const std::string& file) const
    {
        const std::string path = Config::themePath(file);
        return dynamic_cast<kite::ImageMenuItem*>(inPopup([&](kite::Node* n) {
            auto* item = dynamic_cast<kite::ImageMenuItem*>(n);
            return item && item->getNormalImage() && item->getNormalImage()->getFile() == path;
        }));
    }

    // The close icon of the open popup: the button on the backdrop itself.
    kite::ImageMenuItem* closeIcon() const
    {
        kite::Node* back = backdrop();
        if (!back) return nullptr;
        for (kite::Node* child : back->getChildren()) {
            if (auto* menu = dynamic_cast<MyMenu*>(child)) {
                return dynamic_cast<kite::ImageMenuItem*>(menu->getChildByTag(1));
            }
        }
        return nullptr;
    }

    std::vector<float> volumes(const std::string& op)
    {
        std::vector<float> values;
        for (const auto& call : harness.audio().callsOf(op)) values.push_back(call.value);
        return values;
    }

    std::size_t effectsPlayed(const std::string& file)
    {
        return harness.audio().callsOf("playEffect", file).size();
    }

    // --- enter-titles view ---------------------------------------------------

    std::vector<std::string> titles() const
    {
        std::vector<std::string> list;
        if (auto* vector = scene()->getTitleList()) {
            for (kite::RefString* title : *vector) list.push_back(title->getString());
        }
        return list;
    }

    // The field of row i while that row is built and inside the table's view.
    kite::TextField* titleField(std::size_t i) const
    {
        kite::TableView* table = scene()->getTitleTable()->getTableView();
        kite::TableViewCell* cell = table->cellAtIndex(i);
        if (!cell) return nullptr;
        auto* field = dynamic_cast<kite::TextField*>(cell->getChildByTag(2));
        if (!field) return nullptr;
        const kite::Vec2 c = table->convertToNodeSpace(worldCentre(field));
        const kite::Size view = table->getViewSize();
        const bool inView = c.y > 0 && c.y < view.height;
        return inView ? field : nullptr;
    }

    // Drags the rows up (positive) or down by `distance` with a finger.
    void dragRows(float distance)
    {
        const kite::Vec2 from(768, 1150);
        harness.drag(from, from + kite::Vec2(0, distance), 12);
        harness.advance(0.3);
    }

    // Types a title into row i as a user would: scrolling the row into view
    // with a finger, tapping its field, replacing the text, pressing Enter.
    void typeTitle(std::size_t i, const std::string& text)
    {
        for (int tries = 0; !titleField(i) && tries < 40; ++tries) {
            kite::TableView* table = scene()->getTitleTable()->getTableView();
            kite::TableViewCell* first = nullptr;
            for (kite::TableViewCell* cell : table->getBuiltCells()) {
                if (!first || cell->getIndex() < first->getIndex()) first = cell;
            }
            const bool below = !first || static_cast<std::size_t>(first->getIndex()) < i;
            dragRows(below ? 300.0f : -300.0f);
        }
        kite::TextField* field = titleField(i);
        ASSERT_NE(field, nullptr) << "row " << i << " never came into view";
        harness.tap(worldCentre(field));
        ASSERT_TRUE(field->isEditing()) << "row " << i;
        clearField(field);
        harness.type(text);
        harness.key(kite::KeyCode::Enter);
    }

    // Home view to the enter-titles view for n options.
    void enterTitlesFor(int n)
    {
        typeNumber(std::to_string(n));
        tapThemed("btn-ok.png");
        ASSERT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    }

    // --- draw and result views ------------------------------------------------

    // Start, and wait for the wheel to come up and take touches.
    void startDraw()
    {
        tapThemed("btn-start.png");
        ASSERT_EQ(scene()->getCurrentView(), HomeScene::drawView);
        harness.advance(0.6);
    }

    // A drag of the finger around the wheel's centre, counter-clockwise.
    void spin()
    {
        Wheel* wheel = scene()->getWheel();
        ASSERT_NE(wheel, nullptr);
        const kite::Vec2 c = wheel->getParent()->convertToWorldSpace(wheel->getPosition());
        auto at = [&](float degrees) {
            const float a = degrees * 3.14159265f / 180;
            return c + kite::Vec2(400 * std::cos(a), 400 * std::sin(a));
        };
        harness.touchDown(at(45));
        harness.frame();
        for (int k = 0; k <= 10; ++k) {
            harness.touchMove(at(45 + 6.0f * static_cast<float>(k)));
            harness.frame();
        }
        harness.touchUp(at(105));
        harness.frame();
    }

    // The last "Title OK:%s" line, without its prefix; empty when none.
    std::string lastLogged(const std::string& prefix) const
    {
        const auto& lines = harness.log();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->rfind(prefix, 0) == 0) return it->substr(prefix.size());
        }
        return {};
    }

    std::size_t countLogged(const std::string& prefix) const
    {
        std::size_t n = 0;
        for (const std::string& line : harness.log()) {
            if (line.rfind(prefix, 0) == 0) ++n;
        }
        return n;
    }

    // Spin, then wait until the result panel has faded in.
    void spinToResult()
    {
        spin();
        harness.advance(8.5 + 0.8 + 0.6);
    }

    static kite::testing::Harness::Options withFrame(kite::Size pixels)
    {
        kite::testing::Harness::Options options;
        options.framePixels = pixels;
        return options;
    }

    kite::testing::Harness harness;
    AppDelegate app;
};

}  // namespace scenetest
