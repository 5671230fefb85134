#include "zuza/storage/StorageManager.h"

#include "zuza/storage/StorageVolume.h"
#include "zuza/system/PhoneRoot.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace zuza::storage {

namespace {

const char* const kDefaultVolumes =
    "/storage/emulated/0 mounted primary internal Internal storage\n"
    "/storage/sdcard1 mounted secondary removable SD card\n";

std::string volumesFilePath()
{
    const std::string root = system::PhoneRoot::getPath();
    return root.empty() ? std::string() : root + "/" + StorageManager::VOLUMES_FILE;
}

std::vector<std::unique_ptr<StorageVolume>> readVolumes()
{
    std::vector<std::unique_ptr<StorageVolume>> volumes;
    const std::string path = volumesFilePath();
    if (path.empty())
        return volumes;
    std::ifstream file(path);
    std::stringstream text;
    if (file)
        text << file.rdbuf();
    else
        text << kDefaultVolumes;
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream fields(line);
        std::string volumePath, state, primary, removable, description;
        if (!(fields >> volumePath >> state >> primary >> removable) || volumePath[0] != '/')
            continue;
        std::getline(fields >> std::ws, description);
        volumes.push_back(std::make_unique<StorageVolume>(base::String(volumePath), base::String(description),
                                                          primary == "primary", removable == "removable",
                                                          base::String(state)));
    }
    return volumes;
}

bool holds(const std::string& volumePath, const std::string& path)
{
    if (path.compare(0, volumePath.size(), volumePath) != 0)
        return false;
    return path.size() == volumePath.size() || path[volumePath.size()] == '/' || volumePath == "/";
}

} // namespace

base::Array<StorageVolume*>* StorageManager::getVolumeList() const
{
    std::vector<StorageVolume*> list;
    for (auto& volume : readVolumes())
        list.push_back(volume.release());
    return new base::Array<StorageVolume*>(std::move(list));
}

void StorageManager::cleanVolumeList(base::Array<StorageVolume*>* list) const
{
    const std::unique_ptr<base::Array<StorageVolume*>> owned(list);
    if (!owned)
        return;
    for (StorageVolume* volume : *owned) {
        const std::unique_ptr<StorageVolume> release(volume);
    }
}

base::String StorageManager::getVolumeState(const base::String& path) const
{
    std::string best;
    std::string state = "unknown";
    for (const auto& volume : readVolumes()) {
        const std::string volumePath = volume->getPath().string();
        if (holds(volumePath, path.string()) && volumePath.size() > best.size()) {
            best = volumePath;
            state = volume->getState().string();
        }
    }
    return base::String(state);
}

bool StorageManager::writeVolumesFile(const base::String& text)
{
    const std::string path = volumesFilePath();
    if (path.empty())
        return false;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text.string();
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace zuza::storage
