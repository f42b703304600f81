// KeyValueStore: the settings file. Reads answer from memory; writes are
// committed as one atomic replacement at the end of the frame and made
// durable by flush; a damaged file is moved aside, an unreadable one left in
// place.
//
// Sections: the file format and its checksum; reading the file; parsing;
// loading (damaged and unreadable files); the getters and setters; writing
// (serialise, temp file, rename, sync).

#include "store/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "core/Log.h"
#include "store/FileSystem.h"
#include "store/FileUtils.h"
#include "system/Director.h"

namespace kite {

// The file format, chosen so that any bytes round-trip and damage is seen:
//
//   KITE-KV 1\n
//   <entry count>\n
//   then per entry: <type> <key length> <value length>\n<key>\n<value>\n
//   crc32 <8 hex digits of the CRC-32 of everything above>\n
//
// Type is 'b' (value "0" or "1"), 'i' (a decimal 32-bit integer) or 's'
// (the raw bytes). Keys and values are length-prefixed, so quotes, newlines,
// NUL bytes and any UTF-8 need no escaping.

namespace {

constexpr const char* fileHeader = "KITE-KV 1\n";

std::unique_ptr<KeyValueStore>& instanceSlot()
{
    static std::unique_ptr<KeyValueStore> instance;
    return instance;
}

std::uint32_t crc32(const std::string& bytes)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Anything larger is not a settings file this app wrote (999 long titles
// stay far below it), and reading it would only cost memory.
constexpr std::size_t maxFileSize = 64u << 20;

FileSystem*& fileSystemSlot()
{
    static FileSystem* files = nullptr;
    return files;
}

FileSystem& files()
{
    FileSystem* set = fileSystemSlot();
    return set ? *set : FileSystem::posix();
}

int openForReading(const std::string& path)
{
    // O_NONBLOCK: opening a named pipe must not wait for a writer; for a
    // regular file it changes nothing.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    return files().open(path.c_str(), flags);
}

enum class ReadResult { Missing, Read, Unreadable };

// Reads the whole file. Only a regular file of a sane size is read, so a
// device, a pipe or a directory in its place can neither block the start
// nor fill the memory. On Unreadable `error` says why.
ReadResult readFile(const std::string& path, std::string& bytes, std::string& error)
{
    int fd = -1;
    // An interrupted open is tried again, a few times only.
    for (int attempt = 0; attempt < 3; ++attempt) {
        fd = openForReading(path);
        if (fd >= 0 || errno != EINTR) break;
    }
    if (fd < 0) {
        // A missing data directory (or a file in its place, which FileUtils
        // has already reported) means there is no settings file yet.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxFileSize) {
        error = "larger than " + std::to_string(maxFileSize >> 20) + " MB";
    }
    if (!error.empty()) {
        files().close(fd);
        return ReadResult::Unreadable;
    }
    char buffer[65536];
    int interrupted = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR && ++interrupted < 100) continue;
            error = std::strerror(errno);
            break;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read is not taken either.
        if (bytes.size() > maxFileSize) {
            error = "larger than " + std::to_string(maxFileSize >> 20) + " MB";
            break;
        }
    }
    files().close(fd);
    return error.empty() ? ReadResult::Read : ReadResult::Unreadable;
}

bool writeAll(FileSystem& fs, int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = fs.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A cursor over the file's bytes that refuses anything malformed.
class Parser {
public:
    explicit Parser(const std::string& text) : bytes(text) {}

    bool literal(const char* expected)
    {
        std::size_t n = std::strlen(expected);
        if (bytes.compare(pos, n, expected) != 0) return false;
        pos += n;
        return true;
    }
    // A decimal number up to the terminator, which is consumed.
    template <class T>
    bool number(T& value, char terminator)
    {
        std::size_t end = bytes.find(terminator, pos);
        if (end == std::string::npos || end == pos) return false;
        const char* first = bytes.data() + pos;
        const char* last = bytes.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || ptr != last) return false;
        pos = end + 1;
        return true;
    }
    bool byte(char& c)
    {
        if (pos >= bytes.size()) return false;
        c = bytes[pos++];
        return true;
    }
    bool field(std::size_t length, std::string& out)
    {
        if (length > bytes.size() - pos) return false;
        out.assign(bytes, pos, length);
        pos += length;
        return literal("\n");
    }
    std::size_t position() const { return pos; }
    bool atEnd() const { return pos == bytes.size(); }

private:
    const std::string& bytes;
    std::size_t pos = 0;
};

// Why the bytes are not a store file, or "" when they are one.
std::string parse(const std::string& bytes, std::map<std::string, std::variant<bool, int, std::string>>& out)
{
    Parser p(bytes);
    if (!p.literal(fileHeader)) return bytes.empty() ? "empty file" : "unknown header";
    std::size_t count = 0;
    if (!p.number(count, '\n')) return "bad entry count";
    for (std::size_t i = 0; i < count; ++i) {
        char type = 0, space = 0;
        std::size_t keyLength = 0, valueLength = 0;
        if (!p.byte(type) || !p.byte(space) || space != ' ') return "bad entry";
        if (!p.number(keyLength, ' ') || !p.number(valueLength, '\n')) return "bad entry lengths";
        std::string key, value;
        if (!p.field(keyLength, key) || !p.field(valueLength, value)) return "truncated entry";
        if (type == 'b' && (value == "0" || value == "1")) {
            out[key] = value == "1";
        } else if (type == 'i') {
            int number = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (value.empty() || ec != std::errc() || ptr != value.data() + value.size())
                return "bad integer";
            out[key] = number;
        } else if (type == 's') {
            out[key] = std::move(value);
        } else {
            return "bad entry type";
        }
    }
    std::size_t bodyEnd = p.position();
    std::uint32_t stored = 0;
    if (!p.literal("crc32 ")) return "missing checksum";
    std::size_t end = bytes.find('\n', p.position());
    if (end == std::string::npos || end - p.position() != 8) return "bad checksum line";
    auto [ptr, ec] = std::from_chars(bytes.data() + p.position(), bytes.data() + end, stored, 16);
    if (ec != std::errc() || ptr != bytes.data() + end) return "bad checksum line";
    if (end + 1 != bytes.size()) return "data after the checksum";
    if (stored != crc32(bytes.substr(0, bodyEnd))) return "checksum mismatch";
    return {};
}

std::string brokenName(const std::string& path)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string base = path + ".broken-" + stamp;
    std::string name = base;
    struct stat st {};
    // Never overwrite an earlier broken copy.
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

KeyValueStore::KeyValueStore() : path(FileUtils::getInstance()->getWritablePath() + "settings.kv") {}

KeyValueStore* KeyValueStore::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new KeyValueStore());
        slot->load();
    }
    // Once per process: what the frame's handlers wrote is on disk before the
    // frame is drawn, whichever store instance is current then.
    static const bool committedEachFrame = [] {
        Director::getInstance()->addEndOfFrameHook([] {
            if (const auto& store = instanceSlot(); store && store->hasPending()) store->commitPending();
        });
        return true;
    }();
    (void)committedEachFrame;
    return slot.get();
}

void KeyValueStore::destroyInstance()
{
    auto& slot = instanceSlot();
    // What was set after the last frame still reaches the disk, as it would
    // when the app ends normally.
    if (slot && slot->pending) slot->commitPending();
    slot.reset();
}

void KeyValueStore::load()
{
    std::string bytes, error;
    const ReadResult read = readFile(path, bytes, error);
    if (read == ReadResult::Missing) return;  // first start: no file yet
    if (read == ReadResult::Unreadable) {
        // Nothing says the file is damaged: it may read fine next time, so
        // it stays where it is, untouched, and nothing is written over it.
        writable = false;
        KITE_LOG_ERROR(
            "KeyValueStore: %s cannot be read (%s); it is left as it is and the app runs on defaults, "
            "nothing will be saved",
            path.c_str(), error.c_str());
        return;
    }
    std::map<std::string, Value> parsed;
    const std::string reason = parse(bytes, parsed);
    if (reason.empty()) {
        values = std::move(parsed);
        return;
    }
    // Damaged: keep the bytes for whoever wants to look at them, and start
    // afresh.
    std::string aside = brokenName(path);
    if (files().rename(path.c_str(), aside.c_str()) == 0) {
        KITE_LOG_WARNING(
            "KeyValueStore: %s cannot be read (damaged: %s); moved aside to %s, starting from defaults",
            path.c_str(), reason.c_str(), aside.c_str());
    } else {
        // Writing now would destroy the only copy: stay in memory instead.
        writable = false;
        KITE_LOG_ERROR(
            "KeyValueStore: %s cannot be read (damaged: %s) nor moved aside (%s); starting from defaults, "
            "nothing will be saved",
            path.c_str(), reason.c_str(), std::strerror(errno));
    }
}

void KeyValueStore::setFileSystem(FileSystem* replacement)
{
    fileSystemSlot() = replacement;
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const
{
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const bool* v = std::get_if<bool>(&it->second);
    return v ? *v : defaultValue;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const
{
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const
{
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool KeyValueStore::has(const std::string& key) const
{
    return values.count(key) != 0;
}

void KeyValueStore::set(const std::string& key, Value value)
{
    auto it = values.find(key);
    if (it != values.end() && it->second == value) return;
    values[key] = std::move(value);
    pending = true;
    unsynced = true;
}

void KeyValueStore::setBool(const std::string& key, bool value)
{
    set(key, value);
}
void KeyValueStore::setInt(const std::string& key, int value)
{
    set(key, value);
}
void KeyValueStore::setString(const std::string& key, const std::string& value)
{
    set(key, value);
}

void KeyValueStore::flush()
{
    if (!unsynced) return;
    write(true);
}

void KeyValueStore::commitPending()
{
    if (!pending) return;
    write(false);
}

std::string KeyValueStore::serialise() const
{
    std::string out = fileHeader;
    out += std::to_string(values.size());
    out += '\n';
    for (const auto& [key, value] : values) {
        char type = 's';
        std::string text;
        if (const bool* b = std::get_if<bool>(&value)) {
            type = 'b';
            text = *b ? "1" : "0";
        } else if (const int* i = std::get_if<int>(&value)) {
            type = 'i';
            text = std::to_string(*i);
        } else {
            text = std::get<std::string>(value);
        }
        out += type;
        out += ' ';
        out += std::to_string(key.size());
        out += ' ';
        out += std::to_string(text.size());
        out += '\n';
        out += key;
        out += '\n';
        out += text;
        out += '\n';
    }
    char line[32];
    std::snprintf(line, sizeof line, "crc32 %08x\n", static_cast<unsigned>(crc32(out)));
    out += line;
    return out;
}

bool KeyValueStore::write(bool durable)
{
    // Whatever happens, these changes have had their attempt; the next
    // change tries again, so a read-only directory costs nothing per frame.
    pending = false;
    if (!writable) return false;

    const std::string temp = path + ".tmp";
    const std::string bytes = serialise();
    const char* step = "open";
    int error = 0;
    bool ok = false;
    FileSystem& fs = files();
    int fd = fs.open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) error = errno;
    if (fd >= 0) {
        step = "write";
        ok = writeAll(fs, fd, bytes);
        if (ok && durable) {
            step = "fsync";
            ok = fs.fsync(fd) == 0;
        }
        if (!ok) error = errno;
        if (fs.close(fd) != 0 && ok) {
            step = "close";
            error = errno;
            ok = false;
        }
        // The rename is the moment the new state replaces the old one as a
        // whole: a reader (or a restart after a kill) sees one or the other.
        if (ok) {
            step = "rename";
            ok = fs.rename(temp.c_str(), path.c_str()) == 0;
            if (!ok) error = errno;
        }
        if (!ok) fs.unlink(temp.c_str());
    }
    if (ok && durable) {
        std::string dir = path.substr(0, path.rfind('/') + 1);
        int dirFd = fs.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            fs.fsync(dirFd);
            fs.close(dirFd);
        }
    }
    if (!ok) {
        if (!failureLogged) {
            if (FileUtils::getInstance()->isWritablePathUsable()) {
                KITE_LOG_ERROR("KeyValueStore: cannot write %s (%s: %s); settings are kept in memory only",
                               path.c_str(), step, std::strerror(error));
            }
            failureLogged = true;
        }
        return false;
    }
    failureLogged = false;
    if (durable) unsynced = false;
    return true;
}

}  // namespace kite
