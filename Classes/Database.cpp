// Database: the saved lists in SQLite. Every operation opens the file, checks
// it (repairing a damaged one), works in one transaction where it writes, and
// closes it again; failures are logged with SQLite's own words.
//
// Sections: statement and logging helpers; writing and reading lists; opening,
// closing and checking the file; the operations (initDB, add, read all,
// remove, restore, reset).

#include "Database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <utility>

#include "DatabaseRepair.h"
#include "OptionList.h"
#include "OptionTitle.h"
#include "SqlStatement.h"
#include "core/Log.h"
#include "store/FileUtils.h"

namespace {

const char* const schemaScript =
    "CREATE TABLE IF NOT EXISTS OptionList (id integer PRIMARY KEY AUTOINCREMENT,title text,source text);"
    "CREATE TABLE IF NOT EXISTS OptionTitle (id integer PRIMARY KEY,title text,position integer,list_id "
    "integer);"
    // Each list's titles are read by list and position: without this index
    // every list costs a scan of all titles. A file made without it gains it
    // here and stays readable by anything that reads the tables.
    "CREATE INDEX IF NOT EXISTS OptionTitle_list_position ON OptionTitle (list_id, position);";
const char* const insertFailed = "Insert失敗，錯誤碼:%d ，錯誤原因:%s\n";
const char* const selectFailed = "Select失敗，錯誤碼:%d ，錯誤原因:%s\n";
const char* const deleteFailed = "Delete失敗，錯誤碼:%d ，錯誤原因:%s\n";

using Statement = SqlStatement;

// Set when an operation met an I/O or corruption error: the file is then
// checked again at the next open.
bool fileErrorSeen = false;

void noteResult(int code)
{
    const int primary = code & 0xFF;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR) fileErrorSeen = true;
}

// Logs one of the failure messages (none when null) with the connection's
// last code and SQLite's text for it.
void logFailure(const char* failureFormat, sqlite3* db)
{
    noteResult(sqlite3_extended_errcode(db));
    if (failureFormat) KITE_LOG_ERROR(failureFormat, sqlite3_errcode(db), sqlite3_errmsg(db));
}

// What the file looked like after the last operation that found it sound;
// when it still looks so, nobody else has changed it and the whole-file
// check is not needed again.
struct FileState {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;
    bool operator==(const FileState&) const = default;
};

FileState verifiedFile;
bool verified = false;
int checksRun = 0;
std::string pendingNotice;

FileState stateOf(const std::string& path)
{
    FileState state;
    state.path = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        state.device = st.st_dev;
        state.inode = st.st_ino;
        state.size = st.st_size;
        state.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return state;
}

std::string databasePath()
{
    return kite::FileUtils::getInstance()->getWritablePath() + "option.db";
}

// Runs a script of statements; on failure logs `failureFormat` (when given)
// with the code and SQLite's text for it.
bool runScript(sqlite3* db, const std::string& script, const char* failureFormat)
{
    char* errorText = nullptr;
    const int result = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &errorText);
    if (result != SQLITE_OK) noteResult(sqlite3_extended_errcode(db));
    if (result != SQLITE_OK && failureFormat) {
        KITE_LOG_ERROR(failureFormat, result, errorText ? errorText : sqlite3_errstr(result));
    }
    sqlite3_free(errorText);
    return result == SQLITE_OK;
}

// Steps 2 to 5 of saving a list, inside the caller's transaction. Logs the
// failure (while SQLite still holds its text) and answers false at the first
// statement that fails.
bool writeList(sqlite3* db, const std::string& name, const std::vector<std::string>& titles)
{
    // 2. The list row; its id is left to SQLite.
    Statement insertList(db, "insert into OptionList (title,source) values (?,?);");
    if (!insertList.prepared() || bindText(insertList.get(), 1, name) != SQLITE_OK ||
        bindText(insertList.get(), 2, "Free") != SQLITE_OK || sqlite3_step(insertList.get()) != SQLITE_DONE) {
        logFailure(insertFailed, db);
        return false;
    }

    // 3. The new list's id as AUTOINCREMENT recorded it, read inside the
    // transaction that made it: the last row's seq, 0 when there is none.
    Statement readSeq(db, kite::format("select seq from sqlite_sequence where name='%s';", "OptionList"));
    if (!readSeq.prepared()) {
        logFailure(selectFailed, db);
        return false;
    }
    int listId = 0;
    int step;
    while ((step = sqlite3_step(readSeq.get())) == SQLITE_ROW) {
        listId = sqlite3_column_int(readSeq.get(), 0);
    }
    if (step != SQLITE_DONE) {
        logFailure(selectFailed, db);
        return false;
    }

    // 4. One row per title, in order, positions counted from 1.
    Statement insertTitle(db, "insert into OptionTitle (title,position,list_id) values (?,?,?);");
    if (!insertTitle.prepared()) {
        logFailure(insertFailed, db);
        return false;
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        sqlite3_stmt* stmt = insertTitle.get();
        sqlite3_reset(stmt);
        if (bindText(stmt, 1, titles[i]) != SQLITE_OK ||
            sqlite3_bind_int(stmt, 2, static_cast<int>(i) + 1) != SQLITE_OK ||
            sqlite3_bind_int(stmt, 3, listId) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) {
            logFailure(insertFailed, db);
            return false;
        }
    }

    // 5. Release the statements.
    insertList.finalize();
    readSeq.finalize();
    insertTitle.finalize();
    return true;
}

// Steps 2 to 4 of reading every list into `result`. Answers false, after
// logging, when a query cannot be prepared or a read breaks off.
bool readLists(sqlite3* db, kite::RefVector<OptionList>& result)
{
    // 2. The lists, oldest first.
    Statement lists(db, "select * from OptionList order by id");
    if (!lists.prepared()) {
        logFailure(selectFailed, db);
        return false;
    }

    // 3. Each list with its titles, read by column position.
    int count = 0;
    int listStep;
    while ((listStep = sqlite3_step(lists.get())) == SQLITE_ROW) {
        const int id = sqlite3_column_int(lists.get(), 0);
        std::string title = columnText(lists.get(), 1);
        std::string source = columnText(lists.get(), 2);
        auto titleList = std::make_unique<kite::RefVector<OptionTitle>>();
        auto* list = new OptionList(id, std::move(title), std::move(source));

        Statement titles(
            db, kite::format("select * from OptionTitle where list_id = '%d' order by position", id));
        bool titlesRead = true;
        if (titles.prepared()) {
            int titleStep;
            while ((titleStep = sqlite3_step(titles.get())) == SQLITE_ROW) {
                auto* option =
                    new OptionTitle(sqlite3_column_int(titles.get(), 0), columnText(titles.get(), 1),
                                    sqlite3_column_int(titles.get(), 2), sqlite3_column_int(titles.get(), 3));
                titleList->pushBack(option);
                option->release();
            }
            titlesRead = titleStep == SQLITE_DONE;
        } else {
            // The list still comes back, with no options.
            logFailure(selectFailed, db);
        }
        list->setOptionTitleList(std::move(titleList));
        titles.finalize();
        result.pushBack(list);
        list->release();
        ++count;
        if (!titlesRead) {
            logFailure(selectFailed, db);
            return false;
        }
    }
    if (listStep != SQLITE_DONE) {
        logFailure(selectFailed, db);
        return false;
    }

    // 4. How many were read.
    kite::log("Total Records %d", count);
    return true;
}

}  // namespace

sqlite3* Database::pDB = nullptr;

Database::Database() = default;

void Database::openDb()
{
    pDB = nullptr;
    const std::string path = databasePath();
    sqlite3_open(path.c_str(), &pDB);
    kite::log("%s", path.c_str());
}

void Database::closeDb()
{
    // Every statement is finalized by now, so the close releases the
    // connection and its file handle; a refusal means one was left open.
    const int result = sqlite3_close(pDB);
    if (result != SQLITE_OK) {
        KITE_LOG_WARNING("%s:%d: sqlite3_close failed (%d, %s): finalize every statement before closing",
                         __FILE__, __LINE__, result, sqlite3_errstr(result));
    }
    pDB = nullptr;
    // The file as this operation left it is the one known to be sound,
    // unless the operation ran into damage or an I/O error.
    if (verified && !fileErrorSeen) {
        verifiedFile = stateOf(databasePath());
    } else {
        verified = false;
    }
    fileErrorSeen = false;
}

bool Database::fileIsSound(const char* failureFormat)
{
    const std::string path = databasePath();
    if (verified && stateOf(path) == verifiedFile) return true;
    verified = false;
    ++checksRun;
    if (DatabaseRepair::isFileOrMissing(path) && checkFile(failureFormat)) {
        verified = true;
        return true;
    }
    // Only damage is repaired: a file that cannot be opened for another
    // reason (permissions, a full disk, another program holding a lock) may
    // be fine later and is left alone.
    const int code = pDB ? sqlite3_errcode(pDB) : SQLITE_CANTOPEN;
    const bool damaged = !DatabaseRepair::isFileOrMissing(path) || code == SQLITE_CORRUPT ||
                         code == SQLITE_NOTADB || lastCheckFoundDamage;
    if (!damaged) return false;
    if (!DatabaseRepair::isFileOrMissing(path) && failureFormat) {
        kite::log(failureFormat, SQLITE_CANTOPEN, "not a regular file");
    }
    sqlite3_close(pDB);
    pDB = nullptr;
    const DatabaseRepair::Result repair = DatabaseRepair::repair(path);
    sqlite3_open(path.c_str(), &pDB);
    if (!repair.repaired) {
        kite::log("Database: %s is damaged and could not be repaired (%s); it is left as it is", path.c_str(),
                  repair.error.c_str());
        return false;
    }
    const std::string aside = repair.asidePath.substr(repair.asidePath.rfind('/') + 1);
    std::string notice = kite::format("%d list%s recovered from a damaged file", repair.lists,
                                      repair.lists == 1 ? "" : "s");
    if (repair.incomplete > 0) {
        notice += kite::format(" (%d with titles missing)", repair.incomplete);
    }
    notice += "; the original is kept as " + aside;
    kite::log("Database: %s was damaged: %s", path.c_str(), notice.c_str());
    pendingNotice = notice;
    verified = true;
    fileErrorSeen = false;
    return true;
}

bool Database::writeBeside(const std::string& path, const std::function<bool()>& write)
{
    const bool wasSound = verified && path == verifiedFile.path && stateOf(path) == verifiedFile;
    const bool ok = write();
    if (wasSound && ok) verifiedFile = stateOf(path);
    return ok;
}

std::string Database::takeNotice()
{
    std::string notice;
    notice.swap(pendingNotice);
    return notice;
}

int Database::integrityChecksRun()
{
    return checksRun;
}

bool Database::lastCheckFoundDamage = false;

bool Database::checkFile(const char* failureFormat)
{
    // SQLite notices damage only when it reads the damaged page, and an
    // insert reads few pages: it could write into a broken file and spread
    // the damage, or a read could hand out half a list. So the whole file is
    // checked before it is first used; quick_check reads every page once and
    // writes nothing. A file that is not a database fails already at the
    // prepare.
    lastCheckFoundDamage = false;
    Statement check(pDB, "PRAGMA quick_check(1);");
    if (!check.prepared()) {
        logFailure(failureFormat, pDB);
        return false;
    }
    const int result = sqlite3_step(check.get());
    if (result != SQLITE_ROW) {
        logFailure(failureFormat, pDB);
        return false;
    }
    if (columnText(check.get(), 0) != "ok") {
        lastCheckFoundDamage = true;
        if (failureFormat) KITE_LOG_ERROR(failureFormat, SQLITE_CORRUPT, sqlite3_errstr(SQLITE_CORRUPT));
        return false;
    }
    return true;
}

void Database::initDB()
{
    openDb();
    if (fileIsSound(insertFailed)) {
        runScript(pDB, schemaScript, insertFailed);
    }
    closeDb();
}

void Database::addOptionList(std::string name, std::vector<std::string> titles)
{
    // 1. Open the file.
    openDb();
    // The list row and all its titles are written in one transaction: a
    // failure or a crash half-way leaves the file as it was, never a list
    // with only some of its titles, and the whole list costs one sync.
    if (fileIsSound(insertFailed) && runScript(pDB, "BEGIN IMMEDIATE;", insertFailed)) {
        // 2.-5. (a failure is logged there, then everything is undone)
        if (!writeList(pDB, name, titles) || !runScript(pDB, "COMMIT;", insertFailed)) {
            runScript(pDB, "ROLLBACK;", nullptr);
        }
    }
    // 6. Close the file.
    closeDb();
}

std::unique_ptr<kite::RefVector<OptionList>> Database::getAllRecords()
{
    // 1. Open the file and create an empty result vector.
    openDb();
    auto result = std::make_unique<kite::RefVector<OptionList>>();
    // 2.-4. A read that breaks off has met damage the check did not see
    // before: the file is checked (and repaired) again and read once more.
    // What was read stays when that does not help either.
    if (fileIsSound(selectFailed) && !readLists(pDB, *result) && fileErrorSeen) {
        verified = false;
        fileErrorSeen = false;
        kite::RefVector<OptionList> again;
        if (fileIsSound(selectFailed) && readLists(pDB, again)) *result = again;
    }
    // 5. Close the file and return the lists.
    closeDb();
    return result;
}

void Database::removeOptionList(int id)
{
    openDb();
    if (fileIsSound(deleteFailed)) {
        runScript(pDB,
                  kite::format("Delete From OptionList where id=%d;Delete From OptionTitle where list_id=%d;",
                               id, id),
                  deleteFailed);
    }
    closeDb();
}

void Database::restoreOptionList(OptionList& list)
{
    openDb();
    if (fileIsSound(insertFailed) && runScript(pDB, "BEGIN IMMEDIATE;", insertFailed)) {
        bool ok = false;
        {
            Statement insertList(pDB, "insert into OptionList (id,title,source) values (?,?,?);");
            Statement insertTitle(pDB, "insert into OptionTitle (title,position,list_id) values (?,?,?);");
            ok = insertList.prepared() && insertTitle.prepared() &&
                 sqlite3_bind_int(insertList.get(), 1, list.getId()) == SQLITE_OK &&
                 bindText(insertList.get(), 2, list.getTitle()) == SQLITE_OK &&
                 bindText(insertList.get(), 3, list.getSource()) == SQLITE_OK &&
                 sqlite3_step(insertList.get()) == SQLITE_DONE;
            int position = 0;
            if (kite::RefVector<OptionTitle>* titles = list.getOptionTitleList()) {
                for (OptionTitle* title : *titles) {
                    if (!ok) break;
                    sqlite3_stmt* stmt = insertTitle.get();
                    sqlite3_reset(stmt);
                    ok = bindText(stmt, 1, title->getTitle()) == SQLITE_OK &&
                         sqlite3_bind_int(stmt, 2, ++position) == SQLITE_OK &&
                         sqlite3_bind_int(stmt, 3, list.getId()) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
                }
            }
            if (!ok) logFailure(insertFailed, pDB);
        }
        if (!ok || !runScript(pDB, "COMMIT;", insertFailed)) {
            runScript(pDB, "ROLLBACK;", nullptr);
        }
    }
    closeDb();
}

void Database::resetAllRecord()
{
    openDb();
    // A damaged file is not touched; initDB below logs why.
    if (fileIsSound(nullptr)) {
        runScript(pDB, "Drop table OptionList;Drop table OptionTitle;", nullptr);
    }
    kite::log("reset record");
    closeDb();
    initDB();
}
