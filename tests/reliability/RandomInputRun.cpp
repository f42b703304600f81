// The whole app under a seeded stream of random input: taps (on the buttons
// on screen and anywhere), drags, keys with and without modifiers, typed and
// pasted hostile text, the mouse wheel, time passing, going to the
// background, quitting and starting again. Run in the sanitizer build, any
// memory or undefined-behaviour fault ends the run with a report; the app's
// own state is checked after every event.
//
//   random_input_run [--events N] [--seed S]
//
// Exit status 0 when the run ended without a fault; the last line gives the
// figures. The same seed gives the same run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "HomeScene.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "system/Director.h"
#include "testing/Harness.h"
#include "ui/MenuItem.h"
#include "ui/TextField.h"

namespace {


bool shown(const kite::Node* node)
{
    if (!node->isRunning()) return false;
    for (const kite::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

kite::Vec2 centreOf(const kite::Node* node)
{
    const kite::Size size = node->getContentSize();
    return node->convertToWorldSpace(kite::Vec2(size.width / 2, size.height / 2));
}

// Texts a user, a clipboard or a dropped file could bring.
const std::vector<std::string>& hostileTexts()
{
    static const std::vector<std::string> texts = {
        "",
        "Pizza",
        "'; DROP TABLE OptionList;--",
        "%s%s%s%n%d",
        std::string("nul\0inside", 10),
        "\x01\x02\x1b[31m\x7f",
        "\xff\xfe\xc0\xaf broken UTF-8 \xe2\x82",
        "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
        "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7 \xf0\x9f\x8e\xb2",
        "e\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81",
        std::string(5000, 'W'),
        "line one\nline two\r\nline three\tand a tab",
        "999999999999999999999",
        "-1",
        "0",
        "1\n2\n3\n4\n5\n6\n7\n8\n9\n10",
        "\xe2\x80\xae reversed \xe2\x80\xac",
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2",
    };
    return texts;
}

struct Key {
    kite::KeyCode code;
    kite::KeyModifiers modifiers;
};

const std::vector<Key>& keys()
{
    using kite::KeyCode;
    using kite::KeyModifiers;
    static const std::vector<Key> list = {
        {KeyCode::Back, KeyModifiers::None},      {KeyCode::Enter, KeyModifiers::None},
        {KeyCode::Tab, KeyModifiers::None},       {KeyCode::Tab, KeyModifiers::Shift},
        {KeyCode::Backspace, KeyModifiers::None}, {KeyCode::Delete, KeyModifiers::None},
        {KeyCode::Left, KeyModifiers::None},      {KeyCode::Right, KeyModifiers::Shift},
        {KeyCode::Up, KeyModifiers::None},        {KeyCode::Down, KeyModifiers::None},
        {KeyCode::Home, KeyModifiers::None},      {KeyCode::End, KeyModifiers::Shift},
        {KeyCode::Space, KeyModifiers::None},     {KeyCode::A, KeyModifiers::Ctrl},
        {KeyCode::C, KeyModifiers::Ctrl},         {KeyCode::X, KeyModifiers::Ctrl},
        {KeyCode::V, KeyModifiers::Ctrl},         {KeyCode::Z, KeyModifiers::Ctrl},
        {KeyCode::Y, KeyModifiers::Ctrl},         {KeyCode::Paste, KeyModifiers::None},
        {KeyCode::Q, KeyModifiers::Ctrl},         {KeyCode::Other, KeyModifiers::None},
    };
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    long events = 3000;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--events" && i + 1 < argc) events = std::atol(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--events N] [--seed S]\n", argv[0]);
            return 2;
        }
    }

    kite::setLogEcho(false);
    kite::testing::Harness::Options options;
    options.framePixels = kite::Size(96, 128);
    kite::testing::Harness harness(options);
    AppDelegate app;
    if (!harness.launch(app)) return 1;
    harness.frame();

    std::mt19937 random(seed);
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto anywhere = [&] {
        return kite::Vec2(std::uniform_real_distribution<float>(0, 1536)(random),
                          std::uniform_real_distribution<float>(0, 2048)(random));
    };
    std::map<int, long> eventsInView;
    long restarts = 0, taps = 0, drags = 0, keyEvents = 0, texts = 0, pastes = 0;
    for (long event = 0; event < events; ++event) {
        const int kind = std::uniform_int_distribution<int>(0, 99)(random);
        if (kind < 40) {
            // A tap, mostly on something that takes it.
            kite::Vec2 at = anywhere();
            if (chance(70)) {
                std::vector<kite::Node*> targets = harness.findNodes([](kite::Node* n) {
                    return (dynamic_cast<kite::MenuItem*>(n) || dynamic_cast<kite::TextField*>(n)) && shown(n);
                });
                if (!targets.empty()) at = centreOf(targets[pick(targets.size())]);
            }
            harness.tap(at);
            ++taps;
        } else if (kind < 52) {
            const kite::Vec2 from = anywhere();
            harness.drag(from, chance(50) ? anywhere() : from + kite::Vec2(0, 400), 2 + static_cast<int>(pick(12)));
            ++drags;
        } else if (kind < 74) {
            Key k = keys()[pick(keys().size())];
            // Leaving the app from home is a small part of what users do;
            // mostly the run goes on in the app instead.
            const bool leaves = k.code == kite::KeyCode::Q || k.code == kite::KeyCode::Back;
            if (leaves && AppDelegate::homeScene()->getCurrentView() == HomeScene::homeView && chance(90)) {
                k = {kite::KeyCode::Tab, kite::KeyModifiers::None};
            }
            harness.key(k.code, k.modifiers);
            ++keyEvents;
        } else if (kind < 86) {
            harness.type(hostileTexts()[pick(hostileTexts().size())]);
            ++texts;
        } else if (kind < 93) {
            harness.setClipboard(hostileTexts()[pick(hostileTexts().size())]);
            harness.key(kite::KeyCode::V, kite::KeyModifiers::Ctrl);
            ++pastes;
        } else if (kind < 96) {
            harness.mouseScroll(anywhere(), std::uniform_real_distribution<float>(-5, 5)(random));
        } else if (kind < 99) {
            harness.advance(std::uniform_real_distribution<double>(0.05, 10)(random));
        } else {
            harness.enterBackground();
            harness.enterForeground();
        }

        // The app ended itself (back key on home, Ctrl+Q) or was closed:
        // started again on the same files, as the user would.
        if (harness.directorEnded() || (event % 5000 == 4999)) {
            harness.quit();
            harness.clearLog();
            if (!harness.launch(app)) {
                std::printf("event %ld (seed %u): the app does not start again\n", event, seed);
                return 1;
            }
            harness.frame();
            ++restarts;
        }
        HomeScene* scene = AppDelegate::homeScene();
        if (!scene) {
            std::printf("event %ld (seed %u): the scene is gone\n", event, seed);
            return 1;
        }
        const int view = scene->getCurrentView();
        const std::vector<int> views = {HomeScene::homeView,          HomeScene::enterTitleView,
                                        HomeScene::drawView,          HomeScene::resultView,
                                        HomeScene::savePopupView,     HomeScene::loadPopupView,
                                        HomeScene::settingPopupView,  HomeScene::themePreviewPopupView,
                                        HomeScene::resultTitlePopupView, HomeScene::historyPopupView};
        if (std::find(views.begin(), views.end(), view) == views.end()) {
            std::printf("event %ld (seed %u): unknown view %d\n", event, seed, view);
            return 1;
        }
        ++eventsInView[view];
        if (event % 1000 == 999) harness.clearLog();
    }
    std::string spread;
    for (const auto& [view, n] : eventsInView) spread += " " + std::to_string(view) + ":" + std::to_string(n);
    std::printf("random_input_run: %ld events (seed %u) without a fault: %ld taps, %ld drags, %ld keys, %ld "
                "typed and %ld pasted texts, %ld restarts; events per view (view:events)%s\n",
                events, seed, taps, drags, keyEvents, texts, pastes, restarts, spread.c_str());
    harness.shutdown();
    return 0;
}
