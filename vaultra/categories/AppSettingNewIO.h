#pragma once
// The single-archive form of the application category: one request backs up
// every application that allows backup, and the phone answers one archive.
// No job of the manager uses it.
#include "AppSettingIO.h"

class AppSettingNewIO : public AppSettingIO
{
public:
    AppSettingNewIO() = default;

    // The phone's whole reply as a BARDataItem; null on failure.
    WSObjectPtr getRecord(qint64 itemId) override;
    // An AppSettingNewInfo: the package manager's data, then the application's.
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
};
