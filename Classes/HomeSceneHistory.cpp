#include <ctime>
#include <memory>

#include "HistoryPanel.h"
#include "HomeSceneParts.h"

using namespace homescene;

// --- result history ---------------------------------------------------------

namespace {

// The latest results the popup lists; the whole history is kept all the same.
constexpr int listedResults = 200;

std::string localTime(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (!localtime_r(&t, &parts)) return {};
    char text[32];
    return std::strftime(text, sizeof text, "%d %b %Y %H:%M", &parts) ? text : "";
}

}  // namespace

void HomeScene::addHistoryButton(kite::Node* layer)
{
    // A text button in the counters' style, on the row of the bottom
    // buttons, clear of the wheel in every view.
    kite::Label* text = kite::Label::createWithSystemFont("History", "Arial", 50);
    text->setColor(Config::color2());
    auto* item = kite::LabelMenuItem::create(text, [this](kite::Ref*) { addHistoryPopup(); });
    MyMenu* menu = MyMenu::create(item);
    menu->setGameScene(this);
    const kite::Vec2 home = Config::bottomRightButtonPos();
    menu->setPosition(1536 - 280 - item->getContentSize().width / 2, home.y);
    layer->addChild(menu, 1);
}

void HomeScene::recordResult(const std::string& title)
{
    if (history) history->record(title, numOfOptions, loadedListName, static_cast<std::int64_t>(std::time(nullptr)));
}

void HomeScene::addHistoryPopup()
{
    if (!history) return;
    std::vector<HistoryPanel::Row> rows;
    using Row = HistoryPanel::Row;

    // How often each option of the wheel shown has won, against its share.
    std::vector<std::string> titles;
    if (optionItems) {
        for (WheelItem* item : *optionItems) titles.push_back(item->getTitle() ? item->getTitle()->getString() : "");
    }
    if (!titles.empty()) {
        int total = 0;
        const std::vector<ResultHistory::Wins> wins = history->winsFor(titles, numOfOptions, total);
        rows.push_back({Row::Kind::Heading,
                        kite::format("This wheel: %d result%s with %d options", total, total == 1 ? "" : "s",
                                     numOfOptions),
                        "", ""});
        const double expected = 100.0 / static_cast<double>(titles.size());
        for (const ResultHistory::Wins& w : wins) {
            const double share = total > 0 ? 100.0 * w.wins / total : 0;
            rows.push_back({Row::Kind::Line, w.title, kite::format("%d  (%.1f%%)", w.wins, share),
                            kite::format("expected %.1f%%", expected)});
        }
    }

    const std::vector<ResultHistory::Entry> latest = history->latest(listedResults);
    rows.push_back({Row::Kind::Heading, latest.empty() ? "No results yet" : "Latest results", "", ""});
    for (const ResultHistory::Entry& e : latest) {
        std::string note = kite::format("%s  -  %d options", localTime(e.time).c_str(), e.options);
        if (!e.listName.empty()) note += "  -  " + e.listName;
        rows.push_back({Row::Kind::Line, e.title, "", note});
    }

    HistoryPanel* panel = HistoryPanel::create(std::move(rows), latest.empty() ? std::function<void()>()
                                                                                : [this] { clearHistory(); });
    if (!panel) return;
    const kite::Vec2 center = Config::centerPoint();
    panel->setPosition(center.x, center.y + 90);
    const int returnView = currentView;
    addPopup(panel, returnView);
    currentView = historyPopupView;
}

void HomeScene::clearHistory()
{
    auto removed = std::make_shared<std::vector<ResultHistory::Entry>>();
    if (!history || !history->clear(*removed)) return;
    kite::log("history cleared: %zu results", removed->size());
    // Closing the popup returns to the view it was opened from, so opening
    // it again shows the emptied history over that view.
    removeAllPopup();
    addHistoryPopup();
    // The results come back with their ids, so the history reads as before.
    Notice::show(this, "History cleared", "Undo", [this, removed] {
        if (!history || !history->restore(*removed)) return;
        kite::log("history restored: %zu results", removed->size());
        if (currentView == historyPopupView) {
            removeAllPopup();
            addHistoryPopup();
        }
    });
}
