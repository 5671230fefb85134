#pragma once
// The phone's wallpaper as a store of one item, id 0 with stamp 0: the phone
// is never asked for a listing, and a restore always sets the image.
#include "BaseSyncPhone.h"

class WallpaperSyncPhone : public BaseSyncPhone
{
public:
    explicit WallpaperSyncPhone(std::shared_ptr<DeviceIO> io);
    ~WallpaperSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    // -1: a wallpaper is never removed.
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }

    QString className() const override { return QStringLiteral("WallpaperSyncPhone"); }
};
