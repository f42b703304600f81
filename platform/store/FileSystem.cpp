/*
 * Hands each call straight to the system and returns its result unchanged, so short writes and
 * interrupted calls reach the caller without a retry.
 */
#include "store/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace kite {

int FileSystem::open(const char* path, int flags, int mode)
{
    // The leading :: matters: a plain name would find this member and recurse.
    return ::open(path, flags, mode);
}

long FileSystem::write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int FileSystem::fsync(int fd)
{
    return ::fsync(fd);
}

int FileSystem::close(int fd)
{
    return ::close(fd);
}

int FileSystem::rename(const char* from, const char* to)
{
    return std::rename(from, to);
}

int FileSystem::unlink(const char* path)
{
    return ::unlink(path);
}

FileSystem& FileSystem::posix()
{
    static FileSystem real;
    return real;
}

}  // namespace kite
