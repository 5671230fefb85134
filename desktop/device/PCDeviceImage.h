#pragma once
// The pictures of a phone model in the device-picture folder that the
// application updater fills: <data folder>/Zelto_DeviceImage/image/<pid in
// hexadecimal>/[model subfolder/]small|large/<pid in hexadecimal>.png.
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class PCSyncDevice;

class PCDeviceImage
{
public:
    PCDeviceImage() = delete;

    // Kind 1 the small picture, any other the large one. Nothing for a
    // product ID without catalogue entry, and for a model-variant entry when
    // the phone (the mounted one) is missing, unavailable, gives no model ID
    // or the catalogue names no subfolder for it. A missing file gives the
    // named fallback ("icon_zelto_phone" small, "phoneImage_new" large).
    static std::optional<QImage> getDeviceImage(int kind, quint32 pid, const QVariantMap& deviceCatalogue,
                                                const std::shared_ptr<PCSyncDevice>& phone);
    // The folder of a product ID's pictures, without the model subfolder.
    static QString deviceImageFolder(quint32 pid);
    // An image of the application's resources; when the resource is missing,
    // a blank picture. Either carries its name under the text key "name".
    static QImage namedImage(const QString& name);
    // The value's low hexadecimal digit after the value divided by 16
    // (decimal when 16 or more), padded with "0" to four characters.
    static QString ToHex(qint64 value);
};
