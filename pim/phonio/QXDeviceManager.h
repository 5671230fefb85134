#pragma once
// Phonio's factory: one phone IO object per data type, over the given device
// or, without one, over a fallback device that is never in OBL mode (every
// call through it is refused with device error 45 and nothing is sent).
#include "IQXDeivceIO.h"

namespace phonio {

class QXDeviceManager : public IQXDeivceIO
{
public:
    // The process's factory.
    static QXDeviceManager* create();
    // The device used when none is given; made by the first initWithType.
    static std::shared_ptr<DCDevice> fallbackDevice();
    static constexpr int fallbackPort = 10001;

    // 0 contacts, 1 calendar, 2 bookmarks (BookmarkIO5 from UI version 5.5);
    // none for any other type, and for the migration types, which only a
    // migration manager serves.
    std::unique_ptr<IQXDeivceIO> initWithType(qint32 type, const std::shared_ptr<DCDevice>& device) override;

    // The factory itself serves no item.
    std::any getDeviceInfo() override { return {}; }
    QString getDeviceUUID() override { return {}; }
    QXVerInfo* getLastVersion(qint32) override { return nullptr; }
    QXVerInfo* getRecordVersion(qint64) override { return nullptr; }
    std::any getRecord(qint64) override { return {}; }
    std::any addRecord(const std::any&) override { return {}; }
    std::any removeRecord(qint64) override { return {}; }
    std::any editRecord(const std::any&) override { return {}; }
    std::any getList() override { return {}; }
    std::optional<OBLError> getLastError() override { return std::nullopt; }
    void prepareForSyncing() override {}
    QDateTime endSyncing(const std::any&) override { return {}; }
    QString accountType() override { return {}; }
    QString accountName() override { return {}; }
    bool isDeviceReset() override { return false; }
    QString instanceID() override { return {}; }
    bool resetDevice(const std::shared_ptr<DCDevice>&) override { return false; }
};

} // namespace phonio
