#pragma once
// The phone's storage volumes and their states, read from the phone root's
// volumes file "data/system/volumes.conf" on every call, so that a test (or
// the host) changes a state by rewriting the file. One volume per line:
//
//   <phone path> <state> <primary|secondary> <internal|removable> <description>
//
// "#" starts a comment line; the description is the rest of the line. While
// the file is missing the phone has the default volumes:
//
//   /storage/emulated/0 mounted primary internal Internal storage
//   /storage/sdcard1 mounted secondary removable SD card
#include <zuza/base/Array.h>
#include <zuza/base/String.h>

namespace zuza::core {
class Context;
}

namespace zuza::storage {

class StorageVolume;

class StorageManager {
public:
    static constexpr const char* VOLUMES_FILE = "data/system/volumes.conf";

    explicit StorageManager(core::Context* context) : context(context) {}
    explicit StorageManager(const core::Context& context) : context(&context) {}

    // The volumes in file order (primary first when the file says so); an
    // empty list without a phone root. Hand it back with cleanVolumeList.
    base::Array<StorageVolume*>* getVolumeList() const;
    // Frees the list and its volumes; null is allowed.
    void cleanVolumeList(base::Array<StorageVolume*>* list) const;

    // The state word of the volume that holds the phone path (the longest
    // volume path that is the path or one of its folders); "unknown" when no
    // volume holds it.
    base::String getVolumeState(const base::String& path) const;

    // Platform side: the volumes file's text for these lines, written to a
    // temporary name and renamed into place. False without a phone root.
    static bool writeVolumesFile(const base::String& text);

private:
    const core::Context* context;
};

} // namespace zuza::storage
