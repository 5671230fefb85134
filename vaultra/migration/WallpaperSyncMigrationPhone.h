#pragma once
// Sets the wallpaper of an iPhone backup on the phone: a copy of the image
// goes into a folder of the phone, then the image, fitted into the phone's
// screen and squared with black bars, is set as wallpaper through the
// wallpaper store.
#include "WallpaperSyncPhone.h"

#include <QImage>
#include <QSize>

class iTunesDataReader;

class WallpaperSyncMigrationPhone : public WallpaperSyncPhone
{
public:
    explicit WallpaperSyncMigrationPhone(std::shared_ptr<DeviceIO> io);
    ~WallpaperSyncMigrationPhone() override;

    // A null or empty type is "externalStorage".
    void setStorageType(const QString& storageType);
    QString storageType() const { return m_storageType; }
    void setOverWrite(bool overwrite) { m_overwrite = overwrite; }
    // Not owned; it outlives the migration.
    void setiTunesDataReader(iTunesDataReader* reader) { m_iTunesDataReader = reader; }

    // item: the MigrationItem dictionary of WallpaperSyncApple. 0 without
    // doing anything when the copy is already on the phone and overwrite is
    // off; otherwise what setting the wallpaper answered.
    int add(const WSObjectPtr& item, const QVariant& modify) override;

    // The image drawn larger than the screen scaled down to fit it (kept
    // otherwise; an empty screen size keeps it too).
    static QImage fitToScreen(const QImage& image, const QSize& screen);
    // The image centred in a black square of its longer side.
    static QImage squared(const QImage& image);

    QString className() const override { return QStringLiteral("WallpaperSyncMigrationPhone"); }

private:
    QString wallpaperFolder();

    QString m_storageType = QStringLiteral("externalStorage");
    bool m_overwrite = false;
    iTunesDataReader* m_iTunesDataReader = nullptr;
    QString m_wallpaperPath;
    bool m_initExistOldPath = false;
    bool m_existOldPath = false;
};
