#pragma once
// The backed-up wallpaper: folder "Wallpaper" holding 0.xml, the image bytes
// exactly as the phone sent them (neither XML nor encrypted), and the index
// entry "0". Item 0 is the only item.
#include "BaseSyncMac.h"

#include <QByteArray>

class WallpaperSyncMac : public BaseSyncMac
{
public:
    explicit WallpaperSyncMac(std::shared_ptr<DeviceIO> io);
    ~WallpaperSyncMac() override;

    QString getModelName() const override { return QStringLiteral("Wallpaper"); }
    QString getHtmlName() const override { return QStringLiteral("Wallpaper"); }
    void resetDevice() override;

    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool needCompare() override { return false; }

    // Restore mode for that backup; 1 when it holds a wallpaper, else 0.
    qint64 restoreFileCount(const QString& backupUUID) override;

    QString className() const override { return QStringLiteral("WallpaperSyncMac"); }

private:
    QByteArray m_data;
};
