#pragma once
// Block counts of the file system that holds a phone path (all 0 when the
// path maps nowhere or cannot be examined). Counts are 64-bit: a caller that
// needs 32-bit values clamps them.
#include <zuza/base/String.h>

#include <cstdint>

namespace zuza::storage {

class FileStatus {
public:
    explicit FileStatus(const base::String& path);

    int64_t getBlockSize() const { return blockSize; }
    int64_t getBlockCount() const { return blockCount; }
    int64_t getFreeBlocks() const { return freeBlocks; }
    // Free blocks an application may use.
    int64_t getAvailableBlocks() const { return availableBlocks; }

private:
    int64_t blockSize = 0;
    int64_t blockCount = 0;
    int64_t freeBlocks = 0;
    int64_t availableBlocks = 0;
};

} // namespace zuza::storage
