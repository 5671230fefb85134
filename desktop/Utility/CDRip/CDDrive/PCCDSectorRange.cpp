#include "PCCDSectorRange.h"

#include "PCStopException.h"

PCCDSectorRange PCCDSectorRange::sectorRangeWithFirstSector(uint32_t firstSector, uint32_t lastSector)
{
    if (!(lastSector >= firstSector))
        throw PCException::assertion(QStringLiteral("lastSector >= firstSector"));
    return {firstSector, lastSector};
}

PCCDSectorRange PCCDSectorRange::sectorRangeWithSectorCount(uint32_t firstSector, uint32_t sectorCount)
{
    if (!(0 < sectorCount))
        throw PCException::assertion(QStringLiteral("0 < sectorCount"));
    return {firstSector, firstSector + sectorCount - 1};
}

