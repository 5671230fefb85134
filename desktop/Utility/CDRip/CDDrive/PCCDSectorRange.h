#pragma once
// An inclusive range of CD sectors (logical block addresses).
#include <cstdint>

class PCCDSectorRange
{
public:
    static constexpr uint32_t notFound = 0xFFFFFFFF;
    static constexpr uint32_t bytesPerSector = 2352;

    static PCCDSectorRange sectorRangeWithFirstSector(uint32_t firstSector, uint32_t lastSector);
    static PCCDSectorRange sectorRangeWithSectorCount(uint32_t firstSector, uint32_t sectorCount);
    static PCCDSectorRange sectorRangeWithSector(uint32_t sector) { return {sector, sector}; }

    uint32_t firstSector() const { return m_first; }
    uint32_t lastSector() const { return m_last; }
    uint32_t length() const { return m_last - m_first + 1; }
    uint64_t byteSize() const { return uint64_t(length()) * bytesPerSector; }

    bool containsSector(uint32_t sector) const { return m_first <= sector && sector <= m_last; }
    bool containsSectorRange(const PCCDSectorRange& range) const
    {
        return containsSector(range.m_first) && containsSector(range.m_last);
    }
    uint32_t indexForSector(uint32_t sector) const { return containsSector(sector) ? sector - m_first : notFound; }
    uint32_t sectorForIndex(uint32_t index) const { return index < length() ? m_first + index : notFound; }

private:
    PCCDSectorRange(uint32_t first, uint32_t last) : m_first(first), m_last(last) {}
    uint32_t m_first;
    uint32_t m_last;
};
