// The whole app killed at random moments while it saves a 999-title list,
// toggles settings, commits titles and deletes a list with undo. After each
// kill the app must start, every save it completed must be whole, and the
// settings must be one state it wrote, never a mix.
//
//   app_kill_test [--kills N] [--seed S] [--dir PATH]
//
// Exit status 0 when every round held; the last line gives the figures.
// A child runs the app headless (this program again, with --child) and
// reports each finished step on a pipe; the parent kills it with SIGKILL
// after a random delay, then checks the files and starts the app on them.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "Database.h"
#include "HomeScene.h"
#include "OptionList.h"
#include "OptionTitle.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "testing/Harness.h"
#include "ui/TextField.h"

namespace {

constexpr int reportFd = 3;
constexpr int titlesPerList = 999;

std::string titleOf(int save, int i)
{
    return std::to_string(save) + ":" + std::to_string(i) + std::string(20, 'x');
}

std::vector<std::string> listTitles(int save)
{
    std::vector<std::string> titles;
    for (int i = 0; i < titlesPerList; ++i) titles.push_back(titleOf(save, i));
    return titles;
}


void report(const char* what, int n)
{
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s %d\n", what, n);
    if (::write(reportFd, line, static_cast<std::size_t>(length)) != length) ::_exit(3);
}

// --- the child: the app at work until it is killed ---------------------------

int runChild(const std::string& dir, int first)
{
    kite::testing::Harness::Options options;
    options.dataHome = dir;
    options.framePixels = kite::Size(96, 128);
    kite::testing::Harness harness(options);
    AppDelegate app;
    if (!harness.launch(app)) return 2;
    harness.frame();
    HomeScene* scene = AppDelegate::homeScene();
    if (!scene) return 2;
    kite::KeyValueStore* store = kite::KeyValueStore::getInstance();

    for (int step = first;; ++step) {
        switch (step % 4) {
            case 0: {  // save a 999-title list through the save popup
                scene->showEnterTitleViewWith(listTitles(step));
                scene->addSavePopup();
                kite::TextField* field = kite::TextField::getFocused();
                if (!field) return 4;
                field->setText("kill " + std::to_string(step));
                scene->saveOptionList(field);
                report("save", step);
                break;
            }
            case 1: {  // four settings and two markers changed in one event
                const bool on = step % 8 == 1;
                store->setBool("bgMusicOn", on);
                store->setBool("soundEffectOn", on);
                store->setBool("noRepeatResult", on);
                store->setBool("randomResult", on);
                store->setInt("kill.a", step);
                store->setInt("kill.b", step);
                harness.frame();  // written before the next frame
                report("settings", step);
                break;
            }
            case 2: {  // commit titles with the view's back button
                std::vector<std::string> titles;
                for (int i = 0; i < 3 + step % 5; ++i) titles.push_back(titleOf(step, i));
                scene->showEnterTitleViewWith(titles);
                scene->showHomeViewAndSaveOptionList();
                report("titles", step);
                break;
            }
            case 3: {  // delete the newest list from the load popup, then undo
                scene->showEnterTitleViewWith({"a", "b"});
                scene->addLoadPopup();
                kite::RefVector<OptionList>* lists = scene->getOptionLists();
                if (lists && !lists->empty()) {
                    kite::RefPtr<OptionList> newest = lists->back();
                    report("deleting", newest->getId());
                    scene->removeOptionList(newest);
                    harness.frame();
                    scene->undoRemoveOptionList(newest);
                    report("restored", newest->getId());
                }
                scene->removeAllPopup();
                harness.advance(0.6);  // past the double-click guard
                break;
            }
        }
    }
}

// --- the parent: kills and checks -------------------------------------------

struct Acknowledged {
    std::set<int> saves;
    int settings = -1;
    int titles = -1;
    std::map<int, bool> present;  // list id -> restored (true) or deleted (false), last report
};

std::string sqlOne(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string out = "(error)";
    // Read-write, as the app opens it: a journal left by the kill is rolled back first.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

// Checks the files as the kill left them; returns what is wrong, "" when all holds.
std::string check(const std::string& dir, const Acknowledged& ack, int& lastSettings, int& lastTitles,
                  int& journals)
{
    const std::string data = dir + "/rotaselect/";
    std::error_code noSize;
    if (std::filesystem::file_size(data + "option.db-journal", noSize) > 0 && !noSize) ++journals;
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".broken-") != std::string::npos) return "a file was found damaged: " + name;
    }
    if (std::filesystem::exists(data + "option.db") &&
        sqlOne(data + "option.db", "PRAGMA integrity_check") != "ok") {
        return "option.db fails its integrity check: " + sqlOne(data + "option.db", "PRAGMA integrity_check");
    }

    // Settings: one written state, whole.
    kite::KeyValueStore::destroyInstance();
    kite::KeyValueStore* store = kite::KeyValueStore::getInstance();
    const int a = store->getInt("kill.a", -1);
    if (a != store->getInt("kill.b", -1)) return "settings mixed: kill.a and kill.b differ";
    if (a >= 0) {
        const bool on = a % 8 == 1;
        for (const char* key : {"bgMusicOn", "soundEffectOn", "noRepeatResult", "randomResult"}) {
            if (store->getBool(key) != on) return std::string("settings mixed: ") + key;
        }
    }
    if (a < ack.settings || a < lastSettings) return "settings older than a completed write";
    lastSettings = a;
    // Committed titles: one commit, whole.
    const int count = store->getInt("numOfOptions");
    if (count > 0) {
        const std::string first = store->getString("title0");
        const int generation = std::atoi(first.c_str());
        if (count != 3 + generation % 5) return "titles: count of another commit";
        for (int i = 0; i < count; ++i) {
            if (store->getString("title" + std::to_string(i)) != titleOf(generation, i)) return "titles mixed";
        }
        if (generation < ack.titles || generation < lastTitles) return "titles older than a completed commit";
        lastTitles = generation;
    } else if (ack.titles >= 0) {
        return "committed titles lost";
    }
    kite::KeyValueStore::destroyInstance();

    // Lists: every completed save whole; nothing torn.
    kite::setLogSink([](const std::string&) {});
    std::unique_ptr<kite::RefVector<OptionList>> lists(Database().getAllRecords());
    kite::setLogSink(nullptr);
    std::set<int> saves;
    std::set<int> ids;
    for (OptionList* list : *lists) {
        const std::string name = list->getTitle();
        if (name.rfind("kill ", 0) != 0) return "a list of unknown name: " + name;
        const int save = std::atoi(name.c_str() + 5);
        const auto* titles = list->getOptionTitleList();
        if (!titles || titles->size() != titlesPerList) return "torn list " + name;
        for (int i = 0; i < titlesPerList; ++i) {
            if (titles->at(static_cast<std::size_t>(i))->getTitle() != titleOf(save, i)) return "wrong title in " + name;
        }
        saves.insert(save);
        ids.insert(list->getId());
    }
    for (int save : ack.saves) {
        if (!saves.count(save)) {
            // Only the delete-and-undo step may have it out at the kill.
            bool mayBeOut = false;
            for (const auto& [id, restored] : ack.present) mayBeOut |= !restored;
            if (!mayBeOut) return "completed save " + std::to_string(save) + " is gone (" + std::to_string(lists->size()) + " lists read)";
        }
    }
    for (const auto& [id, restored] : ack.present) {
        if (restored && !ids.count(id)) return "a list put back by undo is gone";
    }

    // The app starts on these files.
    kite::testing::Harness::Options options;
    options.dataHome = dir;
    options.framePixels = kite::Size(96, 128);
    kite::testing::Harness harness(options);
    AppDelegate app;
    if (!harness.launch(app)) return "the app does not start";
    harness.frame();
    if (!AppDelegate::homeScene()) return "the app starts without its scene";
    harness.shutdown();
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    int kills = 20;
    unsigned seed = 1;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--child" && i + 2 < argc) return runChild(argv[i + 1], std::atoi(argv[i + 2]));
        if (arg == "--kills" && i + 1 < argc) kills = std::atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (arg == "--dir" && i + 1 < argc) dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--kills N] [--seed S] [--dir PATH]\n", argv[0]);
            return 2;
        }
    }
    if (dir.empty()) {
        char pattern[] = "/tmp/rotaselect-kill-XXXXXX";
        if (!::mkdtemp(pattern)) return 2;
        dir = pattern;
    }
    kite::setLogEcho(false);
    std::mt19937 random(seed);
    Acknowledged ack;
    int lastSettings = -1, lastTitles = -1, next = 0, steps = 0, journals = 0;
    int byKind[4] = {};
    for (int round = 0; round < kills; ++round) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return 2;
        const pid_t child = ::fork();
        if (child == 0) {
            // The read end may hold the report descriptor's number: it goes first.
            const int writeEnd = ::fcntl(pipeFds[1], F_DUPFD, 10);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            ::dup2(writeEnd, reportFd);
            ::close(writeEnd);
            const std::string first = std::to_string(next);
            ::execl("/proc/self/exe", argv[0], "--child", dir.c_str(), first.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // Kills land anywhere from the start-up to several saves in.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 1500)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::string reports;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) reports.append(buffer, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);
        if (!WIFSIGNALED(status)) {
            std::printf("round %d: the child ended by itself (status %d)\n", round, status);
            return 1;
        }
        // Only whole lines count: a report cut by the kill was not made.
        std::size_t at = 0;
        for (std::size_t end; (end = reports.find('\n', at)) != std::string::npos; at = end + 1) {
            char what[16] = {};
            int n = 0;
            if (std::sscanf(reports.c_str() + at, "%15s %d", what, &n) != 2) continue;
            const std::string kind = what;
            if (kind == "save") { ack.saves.insert(n); ++byKind[0]; next = std::max(next, n + 1); }
            else if (kind == "settings") { ack.settings = n; ++byKind[1]; next = std::max(next, n + 1); }
            else if (kind == "titles") { ack.titles = n; ++byKind[2]; next = std::max(next, n + 1); }
            else if (kind == "deleting") { ack.present[n] = false; }
            else if (kind == "restored") { ack.present[n] = true; ++byKind[3]; }
            ++steps;
        }
        // The next child goes on from the step after the last completed one.
        const std::string problem = check(dir, ack, lastSettings, lastTitles, journals);
        if (!problem.empty()) {
            std::printf("round %d (seed %u): %s (files kept in %s)\n", round, seed, problem.c_str(), dir.c_str());
            return 1;
        }
    }
    std::printf("app_kill_test: %d kills (seed %u, %d left a journal to roll back): every start worked; %d saves "
                "of %d titles, %d settings writes, %d title commits and %d delete-undos completed, all found "
                "whole\n",
                kills, seed, journals, byKind[0], titlesPerList, byKind[1], byKind[2], byKind[3]);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
