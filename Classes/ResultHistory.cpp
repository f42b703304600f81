/*
 * Keeps wheel results in an SQLite table and reads them back, with a fresh Connection for each
 * operation that also creates the table if needed. The writing methods run inside
 * Database::writeBeside and wrap their changes in BEGIN IMMEDIATE and COMMIT, so a failed step
 * leaves the table as it was. The reading methods need neither. What clear hands back is in the
 * form and order that restore takes.
 */
#include "ResultHistory.h"

#include <sqlite3.h>

#include <map>
#include <utility>

#include "Database.h"
#include "SqlStatement.h"
#include "core/Log.h"
#include "store/FileUtils.h"

namespace {

// AUTOINCREMENT never reuses an id, even after its row is deleted. So id order is recording order,
// and ids removed by clear stay free for restore.
const char* const schema =
    "CREATE TABLE IF NOT EXISTS ResultHistory (id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL, "
    "title TEXT NOT NULL, options INTEGER NOT NULL, list_name TEXT NOT NULL DEFAULT '');";

// One connection for one operation: opened on construction, the table made
// when missing, closed (statements finalized first) on destruction.
class Connection {
public:
    explicit Connection(const std::string& path)
    {
        // A failed open can still leave a handle behind; the destructor closes it, and closing
        // null does nothing.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            fail("open");
            return;
        }
        // Waits up to 2000 ms for another connection's lock. It is set before the first statement
        // so that creating the table waits too.
        sqlite3_busy_timeout(db, 2000);
        ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) fail("create the table");
    }
    // The close is refused while a statement is still open, so every SqlStatement must be declared
    // after its Connection and thus be destroyed before it.
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ready() const { return ok; }
    sqlite3* get() const { return db; }
    bool exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        fail(sql);
        return false;
    }
    // Reports the connection's latest error, so call it before a ROLLBACK, which would replace
    // that error. A null db means that SQLite could not allocate the handle.
    void fail(const char* what)
    {
        KITE_LOG_WARNING("History: could not %s (%d: %s)", what, db ? sqlite3_extended_errcode(db) : -1,
                         db ? sqlite3_errmsg(db) : "out of memory");
        ok = false;
    }

private:
    sqlite3* db = nullptr;
    bool ok = false;
};

// The id comes last so that the first four bindings fit both statements. Without it SQLite assigns
// the next id; with it, an id already in the table makes the insert fail.
bool insert(sqlite3* db, const ResultHistory::Entry& entry, bool withId)
{
    SqlStatement st(db, withId ? "INSERT INTO ResultHistory (time, title, options, list_name, id) VALUES (?,?,?,?,?)"
                            : "INSERT INTO ResultHistory (time, title, options, list_name) VALUES (?,?,?,?)");
    if (!st.prepared()) return false;
    sqlite3_bind_int64(st.get(), 1, entry.time);
    bindText(st.get(), 2, entry.title);
    sqlite3_bind_int(st.get(), 3, entry.options);
    bindText(st.get(), 4, entry.listName);
    if (withId) sqlite3_bind_int64(st.get(), 5, entry.id);
    return sqlite3_step(st.get()) == SQLITE_DONE;
}

}  // namespace

ResultHistory::ResultHistory(std::string file) : path(std::move(file)) {}

std::string ResultHistory::filePath() const
{
    return path.empty() ? kite::FileUtils::getInstance()->getWritablePath() + "option.db" : path;
}

// The insert and the trim share one transaction, so a result is never kept without the trim having
// succeeded.
bool ResultHistory::record(const std::string& title, int options, const std::string& listName, std::int64_t time)
{
    // The lists share the file: they need not check it again after this.
    return Database::writeBeside(filePath(), [&] {
        Connection c(filePath());
        if (!c.ready() || !c.exec("BEGIN IMMEDIATE")) return false;
        Entry entry;
        entry.time = time;
        entry.title = title;
        entry.options = options;
        entry.listName = listName;
        bool ok = insert(c.get(), entry, false);
        if (ok) {
            // Keep the newest results only; ids only grow, so the cut is by id.
            SqlStatement trim(c.get(),
                              "DELETE FROM ResultHistory WHERE id <= (SELECT id FROM ResultHistory ORDER BY id "
                              "DESC LIMIT 1 OFFSET ?)");
            // The offset skips the newest 10000 ids and lands on the next one. With ids 1 to 10001
            // that is id 1, which is deleted; with 10000 rows or fewer the subquery gives NULL and
            // nothing matches.
            sqlite3_bind_int(trim.get(), 1, capacity);
            ok = trim.prepared() && sqlite3_step(trim.get()) == SQLITE_DONE;
        }
        if (!ok) {
            c.fail("record a result");
            sqlite3_exec(c.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return c.exec("COMMIT");
    });
}

// An empty vector can mean no results or a database that could not be opened. SQLite takes a
// negative limit as no limit.
std::vector<ResultHistory::Entry> ResultHistory::latest(int limit) const
{
    std::vector<Entry> entries;
    Connection c(filePath());
    if (!c.ready()) return entries;
    SqlStatement st(c.get(), "SELECT id, time, title, options, list_name FROM ResultHistory ORDER BY id DESC LIMIT ?");
    if (!st.prepared()) return entries;
    sqlite3_bind_int(st.get(), 1, limit);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        Entry e;
        e.id = sqlite3_column_int64(st.get(), 0);
        e.time = sqlite3_column_int64(st.get(), 1);
        e.title = columnText(st.get(), 2);
        e.options = sqlite3_column_int(st.get(), 3);
        e.listName = columnText(st.get(), 4);
        entries.push_back(std::move(e));
    }
    return entries;
}

// One grouped query counts all the winners, then each title is looked up. If A won 3 times and B
// twice, asking for A and C gives 3 and 0 with a total of 5, since B still counts. If the database
// can't be read, all the counts are 0.
std::vector<ResultHistory::Wins> ResultHistory::winsFor(const std::vector<std::string>& titles, int options,
                                                        int& total) const
{
    total = 0;
    std::vector<Wins> wins;
    wins.reserve(titles.size());
    std::map<std::string, int> counted;
    Connection c(filePath());
    if (c.ready()) {
        SqlStatement st(c.get(), "SELECT title, COUNT(*) FROM ResultHistory WHERE options = ? GROUP BY title");
        if (st.prepared()) {
            sqlite3_bind_int(st.get(), 1, options);
            while (sqlite3_step(st.get()) == SQLITE_ROW) {
                const int n = sqlite3_column_int(st.get(), 1);
                counted[columnText(st.get(), 0)] = n;
                total += n;
            }
        }
    }
    for (const std::string& title : titles) {
        auto it = counted.find(title);
        wins.push_back({title, it == counted.end() ? 0 : it->second});
    }
    return wins;
}

bool ResultHistory::clear(std::vector<Entry>& removed)
{
    removed = latest(capacity);
    // Turns the newest-first order around by building a reversed copy and swapping it in. The
    // vector is filled before the delete, so it holds entries even when the method returns false.
    std::vector<Entry>(removed.rbegin(), removed.rend()).swap(removed);
    // The lists share the file: they need not check it again after this.
    return Database::writeBeside(filePath(), [&] {
        Connection c(filePath());
        if (!c.ready() || !c.exec("BEGIN IMMEDIATE")) return false;
        if (!c.exec("DELETE FROM ResultHistory")) {
            sqlite3_exec(c.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return c.exec("COMMIT");
    });
}

// Old ids sort before those of results recorded since the clear, so the history keeps its order.
// One failed insert undoes the whole restore. Nothing is trimmed here; the next record does that.
bool ResultHistory::restore(const std::vector<Entry>& entries)
{
    // The lists share the file: they need not check it again after this.
    return Database::writeBeside(filePath(), [&] {
        Connection c(filePath());
        if (!c.ready() || !c.exec("BEGIN IMMEDIATE")) return false;
        for (const Entry& e : entries) {
            if (!insert(c.get(), e, true)) {
                c.fail("restore the results");
                sqlite3_exec(c.get(), "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
        return c.exec("COMMIT");
    });
}
