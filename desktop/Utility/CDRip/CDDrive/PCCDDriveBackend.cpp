#include "PCCDDriveBackend.h"

#include "PCCDSgioBackend.h"

#include <mutex>

namespace {

std::mutex factoryLock;
PCCDDriveBackend::Factory& factory()
{
    static PCCDDriveBackend::Factory made;
    return made;
}

} // namespace

PCCDDriveBackend::~PCCDDriveBackend() = default;

uint32_t PCCDDriveBackend::bytesPerSector(uint32_t sectorAreas)
{
    return (sectorAreas & userData ? 2352 : 0) + (sectorAreas & errorFlags ? 294 : 0)
        + (sectorAreas & qSubchannel ? 16 : 0);
}

void PCCDDriveBackend::setFactory(Factory made)
{
    std::lock_guard lock(factoryLock);
    factory() = std::move(made);
}

std::unique_ptr<PCCDDriveBackend> PCCDDriveBackend::make()
{
    std::lock_guard lock(factoryLock);
    if (factory())
        return factory()();
    return std::make_unique<PCCDSgioBackend>();
}
