#pragma once
// One storage volume of the phone, as listed in the phone root's volumes
// file (see StorageManager.h).
#include <zuza/base/String.h>

namespace zuza::storage {

class StorageVolume {
public:
    StorageVolume(const base::String& path, const base::String& description, bool primary, bool removable,
                  const base::String& state)
        : path(path), description(description), primary(primary), removable(removable), state(state)
    {
    }

    // The phone path of the volume's root ("/storage/emulated/0").
    base::String getPath() const { return path; }
    base::String getDescription() const { return description; }
    bool isPrimary() const { return primary; }
    bool isRemovable() const { return removable; }
    // The state word when the list was read ("mounted", "mounted_ro",
    // "unmounted", "shared", "removed", "bad_removal", ...).
    base::String getState() const { return state; }

private:
    base::String path;
    base::String description;
    bool primary;
    bool removable;
    base::String state;
};

} // namespace zuza::storage
