#pragma once
// A media result with the monitored folder it came from (none unless set).
#include "PCMediaResult.h"

#include <memory>

class PCMonitorFolder;

class PCQueryResult : public PCMediaResult
{
public:
    const std::shared_ptr<PCMonitorFolder>& queryFolder() const { return m_queryFolder; }
    void setQueryFolder(std::shared_ptr<PCMonitorFolder> folder) { m_queryFolder = std::move(folder); }

private:
    std::shared_ptr<PCMonitorFolder> m_queryFolder;
};
