#include "HomeSceneParts.h"

#include "system/Platform.h"

using namespace homescene;

// --- undo, drafts and notices -------------------------------------------------

namespace {

// The second click of a double-click comes within this time of the first;
// it must not take the row that moved under the pointer.
constexpr double doubleClickSeconds = 0.5;

// Keys of the app's own for titles being edited when the app closed; the
// remembered-options keys keep their meaning beside them.
const char* const draftOpenKey = "draft.open";
const char* const draftCountKey = "draft.count";
const char* const draftTitleKey = "draft.title%d";

double clockNow()
{
    kite::Platform* platform = kite::Platform::get();
    return platform ? platform->now() : 0;
}

}  // namespace

void HomeScene::showNotice(const std::string& text, const std::string& actionText, std::function<void()> action)
{
    Notice::show(this, text, actionText, std::move(action));
}

void HomeScene::tellDatabaseNotice()
{
    const std::string notice = Database::takeNotice();
    if (!notice.empty()) showNotice(notice);
}

void HomeScene::removeOptionList(OptionList* list)
{
    // The rows are rebuilt after a delete, so the second click of a
    // double-click lands on the row that moved up under the pointer.
    const double now = clockNow();
    if (lastDeleteBuild == loadPopupBuilds && now - lastDeleteTime < doubleClickSeconds) {
        kite::log("removeOptionList: a click right after a delete is not taken as another one");
        return;
    }

    // The list (with its titles) stays in memory for the undo.
    kite::RefPtr<OptionList> deleted = list;
    database->removeOptionList(list->getId());
    rebuildLoadPopup();
    lastDeleteTime = now;
    lastDeleteBuild = loadPopupBuilds;
    showNotice(kite::format("Deleted \"%s\"", list->getTitle().c_str()), "Undo",
               [this, deleted] { undoRemoveOptionList(deleted); });
}

void HomeScene::undoRemoveOptionList(OptionList* list)
{
    database->restoreOptionList(*list);
    kite::log("undo: list %d put back", list->getId());
    if (currentView == loadPopupView) rebuildLoadPopup();
}

std::vector<std::string> HomeScene::titlesWithEditInProgress() const
{
    std::vector<std::string> titles = currentTitles();
    // A field being typed into holds its text until the edit ends.
    kite::TextField* field = kite::TextField::getFocused();
    if (field && titleTable) {
        for (kite::Node* n = field; n; n = n->getParent()) {
            if (n == titleTable.get()) {
                if (auto* cell = dynamic_cast<kite::TableViewCell*>(field->getParent())) {
                    const auto index = static_cast<std::size_t>(cell->getIndex());
                    if (index < titles.size()) titles[index] = field->getText();
                }
                break;
            }
        }
    }
    return titles;
}

void HomeScene::discardTitles()
{
    const std::vector<std::string> kept = titlesWithEditInProgress();
    dropDraft();
    showHomeView();
    showNotice("Titles discarded", "Undo", [this, kept] { showEnterTitleViewWith(kept); });
}

void HomeScene::showEnterTitleViewWith(const std::vector<std::string>& titles)
{
    if (popupOpen) removeAllPopup();
    numOfOptions = static_cast<int>(titles.size());
    showEnterTitleView();
    for (std::size_t i = 0; i < titles.size() && i < titleList->size(); ++i) {
        titleList->at(i)->initWithFormat("%s", titles[i].c_str());
    }
    titleTable->setTitleList(titleList.get());
}

void HomeScene::keepDraft()
{
    const bool editing = currentView == enterTitleView || (popupOpen && popupReturnView == enterTitleView);
    if (!editing || !titleList) return;
    const std::vector<std::string> titles = titlesWithEditInProgress();
    kite::KeyValueStore* store = settings();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        store->setString(kite::format(draftTitleKey, static_cast<int>(i)), titles[i]);
    }
    store->setInt(draftCountKey, static_cast<int>(titles.size()));
    store->setBool(draftOpenKey, true);
    store->flush();
}

void HomeScene::dropDraft()
{
    if (settings()->getBool(draftOpenKey)) settings()->setBool(draftOpenKey, false);
}

bool HomeScene::restoreDraft()
{
    kite::KeyValueStore* store = settings();
    if (!store->getBool(draftOpenKey)) return false;
    const int count = usableCount(store->getInt(draftCountKey));
    std::vector<std::string> titles;
    for (int i = 0; i < count; ++i) {
        const std::string key = kite::format(draftTitleKey, i);
        titles.push_back(store->has(key) ? store->getString(key) : kite::format("%d", i + 1));
    }
    kite::log("restoring the titles being edited when the app closed (%d)", count);
    showEnterTitleViewWith(titles);
    return true;
}
