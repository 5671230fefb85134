#include "PlaylistStorageManager.h"

#include "AutoRunner.h"
#include "RuvLog.h"
#include "ZuzaUtils.h"

#include <zuza/storage/StorageManager.h>
#include <zuza/storage/StorageVolume.h>

#include <vector>

namespace com_pavex_ruv {

zuza::base::StringArray PlaylistStorageManager::getAllAvailableMountPaths(zuza::storage::StorageManager& manager,
                                                                          bool mounted) const
{
    zuza::base::Array<zuza::storage::StorageVolume*>* volumes = manager.getVolumeList();
    AutoRunner release(AutoRunner::NOOP, [&manager, volumes] { manager.cleanVolumeList(volumes); });
    std::vector<zuza::base::String> kept;
    for (size_t i = 0; volumes != nullptr && i < volumes->size(); ++i) {
        const zuza::storage::StorageVolume* volume = (*volumes)[i];
        if (volume == nullptr)
            continue;
        const zuza::base::String path = volume->getPath();
        const zuza::base::String state = manager.getVolumeState(path);
        RUV_LOG(3, "volume %s: %s", path.string().c_str(), state.string().c_str());
        if (mounted ? ZuzaUtils::isMountedState(state) : ZuzaUtils::isMountable(state))
            kept.push_back(path);
    }
    zuza::base::StringArray paths(kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        paths.replaceAt(i, kept[i]);
    return paths;
}

zuza::base::StringArray PlaylistStorageManager::getAllMountedVolumes() const
{
    zuza::storage::StorageManager manager(context);
    return getAllAvailableMountPaths(manager, true);
}

bool PlaylistStorageManager::areAllAvailableMountPathsMounted() const
{
    zuza::storage::StorageManager manager(context);
    const zuza::base::StringArray paths = getAllAvailableMountPaths(manager, false);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!ZuzaUtils::isMountedState(manager.getVolumeState(paths[i])))
            return false;
    }
    return true;
}

} // namespace com_pavex_ruv
