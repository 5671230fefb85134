#pragma once
// Which of the phone's volumes the playlist synchronisation works on.
#include <zuza/base/StringArray.h>

namespace zuza::core {
class Context;
}
namespace zuza::storage {
class StorageManager;
}

namespace com_pavex_ruv {

class PlaylistStorageManager {
public:
    explicit PlaylistStorageManager(zuza::core::Context& context) : context(context) {}
    virtual ~PlaylistStorageManager() = default;
    PlaylistStorageManager(const PlaylistStorageManager&) = delete;
    PlaylistStorageManager& operator=(const PlaylistStorageManager&) = delete;

    // Root paths in volume-list order: of the mounted volumes (mounted true)
    // or of every volume that could be mounted (mounted false).
    zuza::base::StringArray getAllAvailableMountPaths(zuza::storage::StorageManager& manager, bool mounted) const;
    zuza::base::StringArray getAllMountedVolumes() const;
    // True when every mountable volume is mounted (and with none at all).
    bool areAllAvailableMountPathsMounted() const;

private:
    zuza::core::Context& context;
};

} // namespace com_pavex_ruv
