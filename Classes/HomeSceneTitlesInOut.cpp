/*
 * Moves title lists between the enter-titles view and the clipboard, text files and shared links.
 * Incoming text is first split into lines; dropped files and links then go through openWithTitles,
 * which opens the view if needed, and end in pasteTitles, the one place where rows are
 * overwritten. Outgoing titles are read by currentTitles and handed to the platform as joined text
 * or a link fragment.
 */
#include <algorithm>

#include "HomeSceneParts.h"
#include "system/Platform.h"

using namespace homescene;

// --- lists in and out -------------------------------------------------------

namespace {

// The notice in pasteTitles spells this number out in its text, so the two have to change
// together.
constexpr std::size_t mostOptions = 999;

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The comparison walks back over the whole suffix, so a shorter text has to be turned away
    // first. Case is ignored: "Lunch.CSV" ends with ".csv".
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::vector<std::string> HomeScene::currentTitles() const
{
    std::vector<std::string> titles;
    if (titleList) {
        for (kite::RefString* title : *titleList) titles.push_back(title->getString());
    }
    return titles;
}

void HomeScene::pasteTitles(std::size_t firstRow, const std::vector<std::string>& lines)
{
    // Turning away rows from 999 on also keeps the unsigned subtraction below from wrapping round.
    if (currentView != enterTitleView || lines.empty() || firstRow >= mostOptions) return;
    // What is typed so far, with the edit in progress written back first.
    if (titleTable) titleTable->setTitleList(titleList.get());
    std::vector<std::string> titles = currentTitles();

    // With 4 options, five lines pasted at firstRow 2 give wanted 7, fitting 5 and count 7; rows
    // are added up to 7 so that the copy has room. At firstRow 997 only two of the five fit and
    // three are left out.
    const std::size_t wanted = firstRow + lines.size();
    const std::size_t fitting = std::min(wanted, mostOptions) - firstRow;
    const std::size_t leftOut = lines.size() - fitting;
    const std::size_t count = std::max(static_cast<std::size_t>(std::max(numOfOptions, 0)), firstRow + fitting);
    for (std::size_t i = titles.size(); i < count; ++i) titles.push_back(std::to_string(i + 1));
    std::copy_n(lines.begin(), fitting, titles.begin() + static_cast<std::ptrdiff_t>(firstRow));

    // The view builds its rows from numOfOptions, so the count is set first. It fills them with
    // stored titles or numbers, so the pasted ones are written in afterwards, through "%s" to keep
    // a percent sign as plain text.
    numOfOptions = static_cast<int>(count);
    showEnterTitleView();
    for (std::size_t i = 0; i < titles.size() && i < titleList->size(); ++i) {
        titleList->at(i)->initWithFormat("%s", titles[i].c_str());
    }
    titleTable->setTitleList(titleList.get());

    kite::log("titles pasted: %zu from row %zu, %zu left out", fitting, firstRow + 1, leftOut);
    if (leftOut > 0) {
        Notice::show(this, kite::format("999 is the most: %zu line%s left out", leftOut, leftOut == 1 ? "" : "s"));
    } else {
        Notice::show(this, kite::format("%zu title%s pasted", fitting, fitting == 1 ? "" : "s"));
    }
}

void HomeScene::openWithTitles(const std::vector<std::string>& lines)
{
    if (lines.empty()) return;
    if (popupOpen) removeAllPopup();
    if (currentView != enterTitleView) {
        // One line still opens two rows, and 1500 lines open 999. If the view is already open its
        // count is kept: three lines over ten rows leave rows 4 to 10 as they are.
        numOfOptions = static_cast<int>(std::clamp<std::size_t>(lines.size(), 2, mostOptions));
        showEnterTitleView();
    }
    pasteTitles(0, lines);
}

void HomeScene::onTextDropped(const std::string& text, const std::string& fileName)
{
    const std::vector<std::string> lines =
        endsWith(fileName, ".csv") ? TitleText::csvFirstColumn(text) : TitleText::lines(text);
    if (lines.empty()) {
        Notice::show(this, "That file holds no titles");
        return;
    }
    openWithTitles(lines);
}

void HomeScene::openSharedLink(const std::string& fragment)
{
    std::vector<std::string> lines;
    // A fragment that can't be read is dropped without a notice, unlike an empty file.
    if (!TitleText::fromFragment(fragment, lines)) return;
    openWithTitles(lines);
}

void HomeScene::copyTitles()
{
    const std::vector<std::string> titles = currentTitles();
    kite::Platform* platform = kite::Platform::get();
    if (!platform || titles.empty()) return;
    platform->setClipboardText(TitleText::join(titles));
    Notice::show(this, kite::format("%zu title%s copied", titles.size(), titles.size() == 1 ? "" : "s"));
}

void HomeScene::pickTitlesFile()
{
    // The file's titles arrive as a dropped file's do.
    removeAllPopup();
    if (kite::Platform* platform = kite::Platform::get()) platform->pickTextFile();
}

void HomeScene::shareTitles()
{
    const std::vector<std::string> titles = currentTitles();
    kite::Platform* platform = kite::Platform::get();
    if (!platform || titles.empty()) return;
    if (platform->shareLink(TitleText::toFragment(titles))) {
        Notice::show(this, "Link copied: it opens Rotaselect with these titles");
    } else {
        Notice::show(this, "The link could not be made");
    }
}
