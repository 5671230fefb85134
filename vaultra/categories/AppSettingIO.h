#pragma once
// The phone side of the application-data category: the applications that
// take part in the phone's own backup, their archives, and giving data back
// (the package manager's first, then the application's). Also the installed
// packages the manager looks through for the maker's browser, and the
// bundle calls of a transfer from an iPhone.
#include "DeviceIO.h"
#include "DeviceIOAction.h"

#include <QList>
#include <QStringList>

class AppSettingInfo;

class AppSettingIO : public DeviceIO, public DeviceIOAction
{
public:
    using InfoList = QList<std::shared_ptr<AppSettingInfo>>;
    // Bit of an application's flags: it allows backup.
    static constexpr qint32 allowBackupFlag = 0x8000;

    AppSettingIO() = default;

    bool resetDevice(const std::shared_ptr<DCDevice>& device) override;

    // The applications that allow backup and name a backup agent, numbered
    // from 0 in reply order; none when there are none.
    std::optional<InfoList> getAppList();
    // Every application with a package name.
    std::optional<InfoList> getAllList();
    const std::optional<InfoList>& appSettingInfoArray() const { return m_appSettingInfoArray; }
    bool addBundleIds(const QString& text, bool checked);
    bool checkShowAppliaction();

    // getRecord fetches the archive of the listed entry at that position;
    // addRecord and editRecord give an entry back and answer nothing.
    WSObjectPtr getRecord(qint64 itemId) override;
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult removeRecord(qint64 itemId) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    // Not a web-service list: use getAppList.
    WSObjectPtr getList() override;
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;

private:
    std::optional<InfoList> listApplications(bool backupOnly);

    std::optional<InfoList> m_appSettingInfoArray;
};

using AppSettingIOPtr = std::shared_ptr<AppSettingIO>;
