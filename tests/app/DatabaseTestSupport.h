/*
 * Gives a store test its own option.db to work on and several ways to check the outcome from
 * outside the store. SetUp points XDG_DATA_HOME at a new directory before it asks FileUtils for
 * the writable path, and TearDown restores the variable and deletes the directory. Between the
 * two, a test drives store, compares the plain values from readAll, and reads or prepares the same
 * file with rawSql or the byte helpers. The log sink appends to a member of the fixture, so it
 * must be in place only while the fixture lives.
 */
#pragma once
// Shared fixture of the store tests: a fresh writable directory per test,
// the log captured, raw SQL on the file, and plain copies of what the store
// returns.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Database.h"
#include "OptionList.h"
#include "OptionTitle.h"
#include "core/Log.h"
#include "store/FileUtils.h"

namespace dbtest {

struct SavedTitle {
    int id;
    std::string title;
    int position;
    int listId;
};

struct SavedList {
    int id;
    std::string title;
    std::string source;
    std::vector<SavedTitle> titles;
};

// A file that cannot be opened gives an empty vector, the same as an empty file, so a test that
// must tell them apart has to check for existence itself.
inline std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content: truncation makes sure a shorter write leaves no tail of the old
// bytes.
inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file through a connection of its own; returns the rows of
// the last statement, each column as text ("NULL" for a null).
inline std::vector<std::vector<std::string>> rawSql(const std::string& path, const std::string& sql)
{
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        // sqlite3_open normally hands back a handle even when it fails, and that handle still has
        // to be closed.
        sqlite3_close(db);
        return rows;
    }
    char* error = nullptr;
    // Captures nothing, so that it converts to the C function pointer sqlite3_exec takes; the row
    // list travels through the void pointer instead. It is called for each result row of every
    // statement in the text, and returning 0 lets the run go on.
    auto collect = [](void* out, int n, char** values, char**) {
        auto* r = static_cast<std::vector<std::vector<std::string>>*>(out);
        std::vector<std::string> row;
        for (int i = 0; i < n; ++i) row.emplace_back(values[i] ? values[i] : "NULL");
        r->push_back(std::move(row));
        return 0;
    };
    if (sqlite3_exec(db, sql.c_str(), collect, &rows, &error) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << (error ? error : "?");
    }
    // The message is allocated by SQLite and has to go back to it; on success the pointer is null,
    // which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X characters.
        char pattern[] = "/tmp/rotaselect-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        const char* old = std::getenv("XDG_DATA_HOME");
        // Kept apart from the text so that TearDown can tell a variable that was unset from one
        // that was set but empty.
        hadHome = old != nullptr;
        if (old) oldHome = old;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        kite::setLogEcho(false);
        kite::setLogSink([this](const std::string& line) { lines.push_back(line); });
        // Has to come after setenv, so that the path is asked for with the test's own directory in
        // the environment.
        path = kite::FileUtils::getInstance()->getWritablePath() + "option.db";
    }

    void TearDown() override
    {
        // The sink holds a pointer to this fixture; left installed, a later log line would be
        // pushed into a destroyed vector.
        kite::setLogSink(nullptr);
        kite::setLogEcho(true);
        if (hadHome) {
            setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        // Selects the overload of remove_all that reports through a code, so a failed cleanup does
        // not throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    // Every list the store returns, copied.
    std::vector<SavedList> readAll()
    {
        std::vector<SavedList> out;
        // The unique_ptr owns the vector only until this method returns, which is why the values
        // are copied out and no pointers are handed on.
        const std::unique_ptr<kite::RefVector<OptionList>> lists = store.getAllRecords();
        if (!lists) {
            ADD_FAILURE() << "getAllRecords returned null";
            return out;
        }
        for (OptionList* list : *lists) {
            SavedList copy{list->getId(), list->getTitle(), list->getSource(), {}};
            // Records a failure but goes on; the check that follows keeps a list without a vector
            // from being dereferenced and copies it with no titles.
            EXPECT_NE(list->getOptionTitleList(), nullptr) << "every list has a title vector";
            if (list->getOptionTitleList()) {
                for (OptionTitle* t : *list->getOptionTitleList()) {
                    copy.titles.push_back({t->getId(), t->getTitle(), t->getPosition(), t->getListId()});
                }
            }
            out.push_back(std::move(copy));
        }
        return out;
    }

    // Compares whole lines, so a line that merely contains the text does not count.
    bool loggedLine(const std::string& line) const
    {
        for (const auto& l : lines) {
            if (l == line) return true;
        }
        return false;
    }

    // The captured lines other than the path the store logs at every open.
    std::vector<std::string> linesBesidesPath() const
    {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            if (l != path) out.push_back(l);
        }
        return out;
    }

    Database store;
    std::string home;
    std::string path;
    std::vector<std::string> lines;

private:
    bool hadHome = false;
    std::string oldHome;
};

}  // namespace dbtest
