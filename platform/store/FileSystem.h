#pragma once
#include <cstddef>

namespace kite {

// The file calls the key-value store makes, behind one small interface so a
// test can watch them (did the file and its directory reach the disk?) or
// put a failure in their way. Each call answers as its POSIX namesake: -1
// with errno set on failure. The base class makes the real calls; a test
// overrides only what it watches.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(const char* path, int flags, int mode = 0);
    virtual long write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);

    // The real file system.
    static FileSystem& posix();
};

}  // namespace kite
