#pragma once
#include <sqlite3.h>

#include <string>

// What the app's SQLite code shares: a statement that cleans up after
// itself, and texts that go in and come out byte for byte.

// A prepared statement that is finalized when it goes out of scope, so that
// no early return leaves one behind and the close that follows succeeds.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, const std::string& sql)
    {
        result = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &stmt, nullptr);
    }
    ~SqlStatement() { finalize(); }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool prepared() const { return result == SQLITE_OK && stmt; }
    sqlite3_stmt* get() const { return stmt; }
    void finalize()
    {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }

private:
    sqlite3_stmt* stmt = nullptr;
    int result = SQLITE_OK;
};

// Texts go to SQLite with their byte length, so every byte of them is stored
// (none is taken for a terminator) and nothing in them is read as SQL.
inline int bindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A NULL in a text column reads as an empty text.
inline std::string columnText(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}
