#pragma once
// The phone's wallpaper as a store of one item, id 0 with stamp 0, and a
// restore always sets the image. The listing is the phone's answer: a phone
// without a wallpaper lists nothing (there is nothing to back up, which is
// no failure), a phone that could not be read gives no listing (a failure);
// the image read for the listing is the one the backup then takes.
#include "BaseSyncPhone.h"

#include <mutex>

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

private:
    std::mutex m_lock;
    WSObjectPtr m_listedImage;
};
