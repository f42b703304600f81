#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/RefVector.h"

struct sqlite3;
class OptionList;

// The store of saved option lists: the SQLite file "option.db" in the
// writable directory. Every operation opens the file at its start and closes
// it at its end; failures go to the log only and end just the operation at
// hand. The whole file is checked when it is first used and again after an
// I/O or corruption error (or when something else changed it): a damaged
// file is copied aside, what can still be read is saved into a fresh file
// (DatabaseRepair), and the operation goes on on that one. A damaged file
// that cannot be repaired is never written to.
class Database {
public:
    Database();

    // The connection of the operation that is running; null between them.
    static sqlite3* pDB;

    void openDb();
    void closeDb();
    // Creates both tables when they are missing; call once at start-up.
    void initDB();
    // Saves a new list named `name` with the titles in their order, as a
    // whole or not at all.
    void addOptionList(std::string name, std::vector<std::string> titles);
    // Every saved list in ascending id, each with its titles in position
    // order. The vector is the caller's; it holds the lists.
    std::unique_ptr<kite::RefVector<OptionList>> getAllRecords();
    // Deletes the list with that id and its titles.
    void removeOptionList(int id);
    // Puts a deleted list back under its own id, with its titles in their
    // order, as a whole or not at all (undoing a delete).
    void restoreOptionList(OptionList& list);
    // Drops both tables and creates them again empty.
    void resetAllRecord();

    // What the user is to be told after a repair ("N lists recovered from a
    // damaged file; ..."), once; empty when there is nothing to tell.
    static std::string takeNotice();
    // How many times the whole file has been checked (for tests).
    static int integrityChecksRun();
    // Runs another writer's operation on the lists' file (the result
    // history's): when the file was known sound before and the operation
    // succeeded, it is still known sound after, so the next list operation
    // does not check the whole file again. Returns what `write` returned.
    static bool writeBeside(const std::string& path, const std::function<bool()>& write);

private:
    // Whether the open file is a sound database; logs `failureFormat` with
    // SQLite's code and text when it is not.
    bool checkFile(const char* failureFormat);
    // checkFile when the file is not known to be sound yet; repairs a
    // damaged file. False when the operation cannot go on.
    bool fileIsSound(const char* failureFormat);
    static bool lastCheckFoundDamage;
};
