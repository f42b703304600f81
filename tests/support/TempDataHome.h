/*
 * Isolates a test that uses the key-value store from the user's own data by pointing XDG_DATA_HOME
 * at a new temporary directory for the object's lifetime. Log lines go into a vector the test can
 * search, and file helpers let it plant or inspect files on disk. The environment, the store
 * instance and the log sink are process-wide, so two of these must not overlap.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Log.h"
#include "store/KeyValueStore.h"

namespace kite::testsupport {

// A fresh XDG_DATA_HOME for one test, the store forgotten before and after,
// and the log captured.
class TempDataHome {
public:
    TempDataHome()
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a literal.
        char pattern[] = "/tmp/kite-data-XXXXXX";
        root = ::mkdtemp(pattern);
        // Empty stands for unset, which the destructor relies on to choose between unsetenv and
        // setenv.
        previous = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
        KeyValueStore::destroyInstance();
        setLogSink([this](const std::string& line) { lines.push_back(line); });
        setLogEcho(false);
    }
    ~TempDataHome()
    {
        // Dropped while the variable and the sink are still in place, so nothing it does on the
        // way out reaches the real data directory.
        KeyValueStore::destroyInstance();
        // The sink holds this object's address and must go before lines does.
        setLogSink(nullptr);
        setLogEcho(true);
        if (previous.empty()) {
            ::unsetenv("XDG_DATA_HOME");
        } else {
            ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
        }
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;

    std::string dir() const { return root + "/rotaselect/"; }
    std::string storeFile() const { return dir() + "settings.kv"; }

    // Lines logged that contain `part`.
    int logCount(const std::string& part) const
    {
        int n = 0;
        // Counts lines, not occurrences: a line containing the part twice adds one.
        for (const auto& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }

    static std::string readAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeAll(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Files in the data directory whose name starts with `prefix`.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // Throws if the directory does not exist yet; the order of entries is unspecified.
        for (const auto& entry : std::filesystem::directory_iterator(dir())) {
            std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
        }
        return found;
    }

    std::string root;
    std::vector<std::string> lines;

private:
    std::string previous;
};

}  // namespace kite::testsupport
