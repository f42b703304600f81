#pragma once
#include <string>

// Heals a damaged list database in place. The damaged file is first copied
// aside byte for byte (a directory or device in its place is moved aside),
// every list and title that can still be read is copied, with its id and
// position, into a fresh database, and the fresh file then replaces the
// damaged one in one rename. Nothing is replaced when the copy aside fails:
// the damaged file is then left as it was.
class DatabaseRepair {
public:
    struct Result {
        bool repaired = false;
        std::string asidePath;  // where the original is kept
        int lists = 0;          // lists recovered
        int incomplete = 0;     // of those, lists that lost some of their titles
        std::string error;      // why nothing was replaced, when not repaired
    };

    static Result repair(const std::string& path);

    // False when something other than a regular file stands at `path` (a
    // directory, a device, a pipe): that is damage too.
    static bool isFileOrMissing(const std::string& path);
};
