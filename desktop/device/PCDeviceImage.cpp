#include "PCDeviceImage.h"

#include "NSImage_Utility.h"
#include "PCDevice.h"
#include "PCDeviceXml.h"
#include "PCSyncDevice.h"

#include <QStandardPaths>

namespace {

QString hexProductID(quint32 pid)
{
    return QString::number(pid, 16);
}

QString digitOf(qint64 value)
{
    static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F"};
    if (value >= 10 && value <= 15)
        return QString::fromLatin1(kLetters[value - 10]);
    return QString::number(value);
}

} // namespace

QString PCDeviceImage::deviceImageFolder(quint32 pid)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/Zelto_DeviceImage/image/") + hexProductID(pid);
}

std::optional<QImage> PCDeviceImage::getDeviceImage(int kind, quint32 pid, const QVariantMap& deviceCatalogue,
                                                    const std::shared_ptr<PCSyncDevice>& phone)
{
    QString folder = deviceImageFolder(pid);
    if (deviceCatalogue.isEmpty())
        return std::nullopt;
    const QString key = PCDeviceXml::keyForProductID(pid);
    if (!deviceCatalogue.contains(key))
        return std::nullopt;
    const QVariantMap variants = deviceCatalogue.value(key).toMap().value(QStringLiteral("deviceImage")).toMap();
    if (!variants.isEmpty()) {
        const PCDevicePtr device = phone ? phone->device() : nullptr;
        if (!device || !device->available())
            return std::nullopt;
        const std::optional<QStringList> ids = device->getMid_Cid();
        if (!ids || ids->isEmpty())
            return std::nullopt;
        const QString modelID = ids->first().trimmed();
        if (modelID.isEmpty())
            return std::nullopt;
        const QString subfolder = variants.value(modelID).toString();
        if (subfolder.isEmpty())
            return std::nullopt;
        folder += QLatin1Char('/') + subfolder;
    }
    const QString file = QStringLiteral("%1/%2/%3.png")
                             .arg(folder, kind == 1 ? QStringLiteral("small") : QStringLiteral("large"),
                                  hexProductID(pid));
    const QImage image(file);
    if (!image.isNull())
        return image;
    return namedImage(kind == 1 ? QStringLiteral("icon_zelto_phone") : QStringLiteral("phoneImage_new"));
}

QImage PCDeviceImage::namedImage(const QString& name)
{
    QImage image = imageNamed_2(name);
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    image.setText(QStringLiteral("name"), name);
    return image;
}

QString PCDeviceImage::ToHex(qint64 value)
{
    QString text = digitOf(value / 16) + digitOf(value % 16);
    while (text.size() < 4)
        text.prepend(QLatin1Char('0'));
    return text;
}
