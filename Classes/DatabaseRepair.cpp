// DatabaseRepair: rescues a damaged list database. The damaged file is copied
// aside, every list and title that can still be read is salvaged, and a fresh
// file is built from them and put in place.
//
// Sections: file helpers (names, copies, syncing); reading what survives
// (table scans, salvage); building the fresh file; the repair itself.

#include "DatabaseRepair.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "core/Log.h"

namespace {

struct Title {
    sqlite3_int64 id;
    std::string title;
    sqlite3_int64 position;
};

// A table other than the lists' own (the result history, say), copied row
// by row as it is.
struct OtherTable {
    std::string name;
    std::string createSql;
    std::vector<std::vector<sqlite3_value*>> rows;  // rowid first; owned
    OtherTable() = default;
    OtherTable(const OtherTable&) = delete;
    OtherTable(OtherTable&& other) noexcept = default;
    ~OtherTable()
    {
        for (auto& row : rows) {
            for (sqlite3_value* v : row) sqlite3_value_free(v);
        }
    }
};

std::string quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

struct List {
    std::string title;
    std::string source;
    std::vector<Title> titles;
    bool incomplete = false;
};

std::string stampedName(const std::string& path)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".broken-" + stamp;
    std::string name = base;
    struct stat st {};
    // An earlier copy is never overwritten.
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
    return name;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A byte-for-byte copy, synced, created only if `to` does not exist yet.
bool copyFile(const std::string& from, const std::string& to, std::string& error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        error = std::string("open: ") + std::strerror(errno);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        error = std::string("create: ") + std::strerror(errno);
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("read: ") + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!writeAll(out, buffer, static_cast<std::size_t>(n))) {
            error = std::string("write: ") + std::strerror(errno);
            ok = false;
            break;
        }
    }
    if (ok && ::fsync(out) != 0) {
        error = std::string("fsync: ") + std::strerror(errno);
        ok = false;
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        error = std::string("close: ") + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(to.c_str());
    return ok;
}

void syncDirectoryOf(const std::string& path)
{
    const std::string dir = path.substr(0, path.rfind('/') + 1);
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file as a read-only URI that SQLite takes as it is: no locks, no
// journal looked for or rolled back, so the aside copy stays byte for byte.
std::string immutableUri(const std::string& path)
{
    std::string uri = "file:";
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c <= ' ' || c >= 0x7F) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

std::string text(sqlite3_stmt* stmt, int column)
{
    const unsigned char* t = sqlite3_column_text(stmt, column);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Reads every row of a table that can be read, in rowid order. A damaged
// page breaks a scan off; the scan then resumes at the first row after it,
// found by seeking ever further past the last good row (a seek reads only
// the pages on its way down) and narrowing back to the first seek that
// works. `onGap` hears of each stretch that could not be read: the last row
// before it (LLONG_MIN: none) and the first after it (LLONG_MAX: none).
void scanTable(sqlite3* db, const std::string& select, const std::function<void(sqlite3_stmt*)>& onRow,
               const std::function<void(sqlite3_int64 before, sqlite3_int64 after)>& onGap)
{
    const std::string sql = select + " where rowid >= ?1 order by rowid";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        onGap(LLONG_MIN, LLONG_MAX);
        return;
    }
    auto seek = [&](sqlite3_int64 from) {
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, from);
        return sqlite3_step(stmt);
    };
    // Whether a scan from `from` can read its first row.
    auto seekWorks = [&](sqlite3_int64 from) {
        const int step = seek(from);
        return step == SQLITE_ROW || step == SQLITE_DONE;
    };
    constexpr sqlite3_int64 farthest = sqlite3_int64{1} << 48;
    sqlite3_int64 start = LLONG_MIN;
    sqlite3_int64 last = LLONG_MIN;
    for (;;) {
        int step = seek(start);
        for (; step == SQLITE_ROW; step = sqlite3_step(stmt)) {
            last = sqlite3_column_int64(stmt, 0);
            onRow(stmt);
        }
        if (step == SQLITE_DONE) break;
        // The app's rowids are positive, so a scan broken before its first
        // row looks from 0 on.
        const sqlite3_int64 from = last == LLONG_MIN ? 0 : last + 1;
        sqlite3_int64 reach = 1;
        while (reach < farthest && !seekWorks(from + reach)) reach *= 2;
        if (reach >= farthest) {
            onGap(last, LLONG_MAX);
            break;
        }
        sqlite3_int64 bad = from + reach / 2;  // fails (from itself when reach is 1)
        sqlite3_int64 good = from + reach;     // works
        if (reach == 1) bad = from;
        while (good - bad > 1) {
            const sqlite3_int64 mid = bad + (good - bad) / 2;
            (seekWorks(mid) ? good : bad) = mid;
        }
        const sqlite3_int64 next = seek(good) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : LLONG_MAX;
        onGap(last, next);
        if (next == LLONG_MAX) break;
        start = good;
    }
    sqlite3_finalize(stmt);
}

// Every list that can still be read, with the titles that can.
std::map<sqlite3_int64, List> salvage(const std::string& file, sqlite3_int64& sequence,
                                      std::vector<OtherTable>& others, std::vector<std::string>& indexSql)
{
    std::map<sqlite3_int64, List> lists;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(immutableUri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return lists;
    }
    // A file shorter than its header says (cut off) is refused as a whole
    // otherwise; the connection is read-only, so nothing is ever written.
    sqlite3_exec(db, "PRAGMA writable_schema=ON;", nullptr, nullptr, nullptr);
    scanTable(
        db, "select rowid,title,source from OptionList",
        [&](sqlite3_stmt* s) { lists[sqlite3_column_int64(s, 0)] = List{text(s, 1), text(s, 2), {}, false}; },
        [](sqlite3_int64, sqlite3_int64) {});

    // Title rows: (rowid, list id) in the order read, to find whose titles
    // a damaged stretch may have held.
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> owners;
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> gaps;
    bool titlesUnreadable = false;
    scanTable(
        db, "select rowid,title,position,list_id from OptionTitle",
        [&](sqlite3_stmt* s) {
            const sqlite3_int64 listId = sqlite3_column_int64(s, 3);
            owners.emplace_back(sqlite3_column_int64(s, 0), listId);
            auto it = lists.find(listId);
            if (it != lists.end()) {
                it->second.titles.push_back(
                    Title{sqlite3_column_int64(s, 0), text(s, 1), sqlite3_column_int64(s, 2)});
            }
        },
        [&](sqlite3_int64 before, sqlite3_int64 after) {
            if (before == LLONG_MIN && after == LLONG_MAX) titlesUnreadable = true;
            gaps.emplace_back(before, after);
        });

    // Every other table the file holds, with what can be read of it.
    sqlite3_stmt* tables = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select name,sql from sqlite_master where type='table' and name not like 'sqlite_%' "
                           "and name not in ('OptionList','OptionTitle')",
                           -1, &tables, nullptr) == SQLITE_OK) {
        while (sqlite3_step(tables) == SQLITE_ROW) {
            OtherTable table;
            table.name = text(tables, 0);
            table.createSql = text(tables, 1);
            others.push_back(std::move(table));
        }
    }
    sqlite3_finalize(tables);
    // The indexes go along too (made again once the rows are in).
    sqlite3_stmt* indexes = nullptr;
    if (sqlite3_prepare_v2(db, "select sql from sqlite_master where type='index' and sql is not null", -1, &indexes,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(indexes) == SQLITE_ROW) indexSql.push_back(text(indexes, 0));
    }
    sqlite3_finalize(indexes);
    for (OtherTable& table : others) {
        scanTable(
            db, "select rowid,* from " + quoted(table.name),
            [&](sqlite3_stmt* s) {
                std::vector<sqlite3_value*> row;
                for (int c = 0; c < sqlite3_column_count(s); ++c) row.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
                table.rows.push_back(std::move(row));
            },
            [](sqlite3_int64, sqlite3_int64) {});
    }

    sqlite3_stmt* seq = nullptr;
    if (sqlite3_prepare_v2(db, "select seq from sqlite_sequence where name='OptionList'", -1, &seq, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(seq) == SQLITE_ROW) {
        sequence = sqlite3_column_int64(seq, 0);
    }
    sqlite3_finalize(seq);
    sqlite3_close(db);

    // A list's titles are saved in one go, so their rowids follow one
    // another: a damaged stretch can only have held titles of the list
    // read just before it, of the one just after, and of lists in between.
    auto ownerOf = [&](sqlite3_int64 rowid) -> sqlite3_int64 {
        for (const auto& [row, list] : owners) {
            if (row == rowid) return list;
        }
        return -1;
    };
    for (const auto& [before, after] : gaps) {
        const sqlite3_int64 first = before == LLONG_MIN ? LLONG_MIN : ownerOf(before);
        const sqlite3_int64 last = after == LLONG_MAX ? LLONG_MAX : ownerOf(after);
        bool firstMayHaveLost = true;
        // Saved in one go, a list's titles also have rowids in a row: when
        // the titles missing before the first one after the stretch fill
        // the whole stretch, and no list lies between, the list before it
        // lost nothing.
        auto next = lists.find(last);
        if (before != LLONG_MIN && after != LLONG_MAX && next != lists.end() && !next->second.titles.empty() &&
            lists.upper_bound(first) == next) {
            const sqlite3_int64 missingAtStart = next->second.titles.front().position - 1;
            firstMayHaveLost = after - before - 1 > missingAtStart;
        }
        for (auto& [id, list] : lists) {
            if (id > first && id < last) list.incomplete = true;  // the list after: by its positions
            if (id == first && firstMayHaveLost) list.incomplete = true;
        }
    }
    for (auto& [id, list] : lists) {
        // Positions run 1, 2, 3 ... in a whole list.
        for (std::size_t i = 0; i < list.titles.size(); ++i) {
            if (list.titles[i].position != static_cast<sqlite3_int64>(i) + 1) list.incomplete = true;
        }
        if (list.titles.empty() || titlesUnreadable) list.incomplete = true;
    }
    return lists;
}

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A fresh database at `file` holding `lists`, with their ids, and the id
// sequence where it was, so that no id is handed out twice.
bool build(const std::string& file, const std::map<sqlite3_int64, List>& lists, sqlite3_int64 sequence,
           const std::vector<OtherTable>& others, const std::vector<std::string>& indexSql, std::string& error)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              exec(db,
                   "CREATE TABLE IF NOT EXISTS OptionList (id integer PRIMARY KEY AUTOINCREMENT,title text,"
                   "source text);CREATE TABLE IF NOT EXISTS OptionTitle (id integer PRIMARY KEY,title text,"
                   "position integer,list_id integer);") &&
              exec(db, "BEGIN IMMEDIATE;");
    sqlite3_stmt* list = nullptr;
    sqlite3_stmt* title = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "insert into OptionList (id,title,source) values (?,?,?)", -1, &list, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v2(db, "insert into OptionTitle (id,title,position,list_id) values (?,?,?,?)", -1,
                            &title, nullptr) == SQLITE_OK;
    for (auto it = lists.begin(); ok && it != lists.end(); ++it) {
        sqlite3_reset(list);
        sqlite3_bind_int64(list, 1, it->first);
        sqlite3_bind_text64(list, 2, it->second.title.data(), it->second.title.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text64(list, 3, it->second.source.data(), it->second.source.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
        ok = sqlite3_step(list) == SQLITE_DONE;
        for (const Title& t : it->second.titles) {
            if (!ok) break;
            sqlite3_reset(title);
            sqlite3_bind_int64(title, 1, t.id);
            sqlite3_bind_text64(title, 2, t.title.data(), t.title.size(), SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_int64(title, 3, t.position);
            sqlite3_bind_int64(title, 4, it->first);
            ok = sqlite3_step(title) == SQLITE_DONE;
        }
    }
    sqlite3_finalize(list);
    sqlite3_finalize(title);
    for (const OtherTable& table : others) {
        if (!ok) break;
        ok = exec(db, table.createSql.c_str());
        if (!ok || table.rows.empty()) continue;
        // The rows go back with their rowids, named by the table's columns.
        std::string names = "rowid";
        sqlite3_stmt* shape = nullptr;
        const std::string columns = "select * from " + quoted(table.name) + " limit 0";
        ok = sqlite3_prepare_v2(db, columns.c_str(), -1, &shape, nullptr) == SQLITE_OK;
        for (int c = 0; ok && c < sqlite3_column_count(shape); ++c) names += "," + quoted(sqlite3_column_name(shape, c));
        sqlite3_finalize(shape);
        std::string sql = "insert into " + quoted(table.name) + " (" + names + ") values (?";
        for (std::size_t c = 1; c < table.rows.front().size(); ++c) sql += ",?";
        sql += ")";
        sqlite3_stmt* row = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &row, nullptr) == SQLITE_OK;
        for (std::size_t r = 0; ok && r < table.rows.size(); ++r) {
            sqlite3_reset(row);
            for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
                sqlite3_bind_value(row, static_cast<int>(c) + 1, table.rows[r][c]);
            }
            // A row the table's own rules refuse (damaged values) is left out.
            const int step = sqlite3_step(row);
            ok = step == SQLITE_DONE || (step & 0xFF) == SQLITE_CONSTRAINT;
        }
        sqlite3_finalize(row);
    }
    const sqlite3_int64 highest = lists.empty() ? 0 : lists.rbegin()->first;
    if (ok && sequence > highest) {
        const std::string sql =
            "update sqlite_sequence set seq=" + std::to_string(sequence) + " where name='OptionList';";
        // With no list row there is no sequence row yet to update.
        ok = exec(db, lists.empty() ? ("insert into sqlite_sequence (name,seq) values ('OptionList'," +
                                       std::to_string(sequence) + ");")
                                          .c_str()
                                    : sql.c_str());
    }
    // An index the damaged file had; one that cannot be made again (its
    // table was not recovered) only costs speed.
    for (const std::string& sql : indexSql) {
        if (ok) exec(db, sql.c_str());
    }
    ok = ok && exec(db, "COMMIT;");
    if (!ok) error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return ok;
}

}  // namespace

bool DatabaseRepair::isFileOrMissing(const std::string& path)
{
    struct stat st {};
    // What cannot be looked at (no such file, no such directory, no
    // permission) is no sign of damage: SQLite's own open reports it.
    if (::stat(path.c_str(), &st) != 0) return true;
    return S_ISREG(st.st_mode);
}

DatabaseRepair::Result DatabaseRepair::repair(const std::string& path)
{
    Result result;
    result.asidePath = stampedName(path);
    std::map<sqlite3_int64, List> lists;
    sqlite3_int64 sequence = 0;
    std::vector<OtherTable> others;
    std::vector<std::string> indexSql;

    if (isFileOrMissing(path)) {
        if (!copyFile(path, result.asidePath, result.error)) return result;
        lists = salvage(result.asidePath, sequence, others, indexSql);
    } else {
        // A directory or a device holds no lists; it is moved out of the way.
        if (::rename(path.c_str(), result.asidePath.c_str()) != 0) {
            result.error = std::string("rename: ") + std::strerror(errno);
            return result;
        }
    }

    const std::string fresh = path + ".repair";
    ::unlink(fresh.c_str());
    ::unlink((fresh + "-journal").c_str());
    if (!build(fresh, lists, sequence, others, indexSql, result.error)) {
        ::unlink(fresh.c_str());
        return result;
    }
    // A journal left by the damaged file must not be played into the fresh
    // one; it is kept beside the copy under a name SQLite does not look for.
    const std::string journal = path + "-journal";
    struct stat st {};
    if (::lstat(journal.c_str(), &st) == 0) ::rename(journal.c_str(), (result.asidePath + ".journal").c_str());
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        result.error = std::string("rename: ") + std::strerror(errno);
        ::unlink(fresh.c_str());
        return result;
    }
    syncDirectoryOf(path);

    result.repaired = true;
    result.lists = static_cast<int>(lists.size());
    for (const auto& [id, list] : lists) result.incomplete += list.incomplete ? 1 : 0;
    return result;
}
