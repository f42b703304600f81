#pragma once
#include <map>
#include <string>
#include <variant>

namespace kite {

class FileSystem;

// Persistent settings: booleans, 32-bit integers and strings by key.
//
// Reads answer from memory. What is written while handling one event is on
// disk, as one atomic file replacement, before the next frame is drawn (the
// director calls commitPending); flush also makes it durable (fsync of the
// file and its directory). A kill at any moment leaves the old state or the
// new one. A damaged store file is moved aside, kept byte for byte, with one
// log line, and the store starts empty. A file that cannot be read at all
// (permission, I/O error, not a regular file, too large) is left where it is
// and never written over: the store runs on defaults in memory and says so
// in one line.
class KeyValueStore {
public:
    static KeyValueStore* getInstance();
    // Forgets the loaded state; the next getInstance reads the file again
    // (tests restart the app this way).
    // What is still pending is written first, as at a normal end.
    static void destroyInstance();

    // Keys never written give false, 0 and the empty string.
    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = {}) const;
    bool has(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    void flush();
    // Writes what changed since the last write (atomic replacement, no fsync).
    void commitPending();
    [[nodiscard]] bool hasPending() const { return pending; }

    // The file calls the store makes (opening, writing, syncing, renaming);
    // tests watch them or make them fail. Null restores the real ones. The
    // caller keeps the object alive while it is set.
    static void setFileSystem(FileSystem* files);

    // The file the store lives in: the writable directory + "settings.kv".
    [[nodiscard]] std::string getFilePath() const { return path; }

private:
    KeyValueStore();
    using Value = std::variant<bool, int, std::string>;
    void load();
    void set(const std::string& key, Value value);
    std::string serialise() const;
    bool write(bool durable);
    std::map<std::string, Value> values;
    std::string path;
    bool pending = false;
    bool unsynced = false;       // changed since the last durable write
    bool writable = true;        // false while a file that could not be read is kept in place
    bool failureLogged = false;  // a failed write is logged once until a write succeeds
};

}  // namespace kite
