#pragma once
// The wallpaper of an iPhone backup as a read-only Mac-side store: items are
// the reader's wallpaper records by position; an item is a MigrationItem
// holding a dictionary: "realFileName" (the backup's name with ".jpg" for
// ".cpbitmap"), "imageFilePath" (where the phone-side store stages the file)
// and "wallpaper" (the image as JPEG).
#include "WallpaperSyncMac.h"

#include <QHash>
#include <QVariantList>

class iTunesDataReader;

class WallpaperSyncApple : public WallpaperSyncMac
{
public:
    explicit WallpaperSyncApple(std::shared_ptr<DeviceIO> io);
    ~WallpaperSyncApple() override;

    // Not owned; it outlives the migration.
    void setiTunesDataReader(iTunesDataReader* reader) { m_iTunesDataReader = reader; }
    // Drops the records and the converted items; the backup folder of the
    // phone is not looked at, as nothing here is stored there.
    void resetDevice() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    // The iPhone backup is never written: these do nothing and answer 0.
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;

    // "/OBL/<serial number>/iTunes/Wallpaper" of the reader's target.
    QString wallpaperPath() const;
    QString className() const override { return QStringLiteral("WallpaperSyncApple"); }

private:
    iTunesDataReader* m_iTunesDataReader = nullptr;
    std::optional<QVariantList> m_infoArray;
};
