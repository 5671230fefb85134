#include "WallpaperSyncApple.h"

#include "AppleRecords.h"
#include "CPBitmap.h"
#include "MigrationItem.h"
#include "iTunesDataReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Where the phone-side store stages the image before sending it.
QString wallpaperStagingFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Pimora/");
}

} // namespace

WallpaperSyncApple::WallpaperSyncApple(std::shared_ptr<DeviceIO> io) : WallpaperSyncMac(std::move(io)) {}

WallpaperSyncApple::~WallpaperSyncApple() = default;

void WallpaperSyncApple::resetDevice()
{
    m_infoArray.reset();
}

QString WallpaperSyncApple::wallpaperPath() const
{
    const QString serial = m_iTunesDataReader ? m_iTunesDataReader->serialNumber() : QString();
    return QStringLiteral("/OBL/%1/iTunes/Wallpaper").arg(serial);
}

std::optional<SyncList> WallpaperSyncApple::getList()
{
    m_infoArray.reset();
    if (m_iTunesDataReader)
        m_infoArray = m_iTunesDataReader->getWallpapers();
    return AppleRecords::positions(m_infoArray);
}

WSObjectPtr WallpaperSyncApple::get(qint64 nID)
{
    const auto record = AppleRecords::at(m_infoArray, nID);
    if (!record)
        return nullptr;
    QFile file(record->value(QStringLiteral("FileName")).toString());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const std::optional<QImage> image = CPBitmap::decode(file.readAll());
    if (!image)
        return nullptr;

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image->save(&buffer, "JPEG"))
        return MigrationItem::withValue(QVariantMap());

    QString realFileName = record->value(QStringLiteral("RealFileName")).toString();
    static const QRegularExpression bitmapSuffix(QStringLiteral("\\.cpbitmap$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    realFileName.replace(bitmapSuffix, QStringLiteral(".jpg"));
    const QString folder = wallpaperStagingFolder();
    QDir().mkpath(folder);
    return MigrationItem::withValue(QVariantMap{
        {QStringLiteral("realFileName"), realFileName},
        {QStringLiteral("imageFilePath"), folder + QStringLiteral("iphoneBackground.jpg")},
        {QStringLiteral("wallpaper"), jpeg},
    });
}

int WallpaperSyncApple::add(const WSObjectPtr&, const QVariant&)
{
    return 0;
}

int WallpaperSyncApple::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return 0;
}

int WallpaperSyncApple::del(qint64)
{
    return 0;
}
