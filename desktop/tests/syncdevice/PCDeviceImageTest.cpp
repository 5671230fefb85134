// The pictures of phone models in the device-picture folder: by catalogue
// entry, file and model variant; and the hexadecimal text helper.
#include "SyncDeviceTestSupport.h"

#include "OBLTemporaryHome.h"
#include "PCDeviceImage.h"
#include "PCDeviceXml.h"
#include "PCSyncDevice.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace syncdevice;

namespace {

void writePicture(const QString& folder, quint32 pid, int width)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage image(width, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QStringLiteral("%1/%2.png").arg(folder, QString::number(pid, 16))));
}

QVariantMap entry(const QVariantMap& variants = {})
{
    QVariantMap value{{QStringLiteral("pid"), 1}};
    if (!variants.isEmpty())
        value.insert(QStringLiteral("deviceImage"), variants);
    return value;
}

// "file:<width>", "named:<name>" or "nil".
QString describe(const std::optional<QImage>& image)
{
    if (!image)
        return QStringLiteral("nil");
    const QString name = image->text(QStringLiteral("name"));
    return name.isEmpty() ? QStringLiteral("file:%1").arg(image->width()) : QStringLiteral("named:") + name;
}

} // namespace

class desktopDeviceImage : public OBLHomeTest
{
};

TEST_F(desktopDeviceImage, picturesComeFromTheCatalogueEntryTheFolderAndTheMountedPhonesModel)
{
    const quint32 plain = 0x7E01, missing = 0x7E02, variant = 0x7E0A, unlisted = 0x7E0F;
    EXPECT_TRUE(PCDeviceImage::deviceImageFolder(variant).endsWith(QStringLiteral("/Zelto_DeviceImage/image/7e0a")));
    writePicture(PCDeviceImage::deviceImageFolder(plain) + QStringLiteral("/small"), plain, 3);
    writePicture(PCDeviceImage::deviceImageFolder(plain) + QStringLiteral("/large"), plain, 30);
    writePicture(PCDeviceImage::deviceImageFolder(variant) + QStringLiteral("/blue/large"), variant, 40);
    const QVariantMap catalogue{
        {PCDeviceXml::keyForProductID(plain), entry()},
        {PCDeviceXml::keyForProductID(missing), entry()},
        {PCDeviceXml::keyForProductID(variant), entry({{QStringLiteral("M1"), QStringLiteral("blue")},
                                                        {QStringLiteral("M2"), QString()}})},
    };
    auto mounted = [](const QVariant& midCid, bool available = true) {
        auto device = phoneWithStorage(10, 100);
        device->script({{.operation = "getMid_Cid", .answer = midCid}});
        device->setDeviceAvailable(available);
        return std::make_shared<PCSyncDevice>(device);
    };
    struct Case
    {
        const char* name;
        int kind;
        quint32 pid;
        std::shared_ptr<PCSyncDevice> phone;
        QVariantMap catalogue;
        QString expected;
    };
    const QList<Case> cases{
        {"small file", 1, plain, nullptr, catalogue, "file:3"},
        {"large file", 2, plain, nullptr, catalogue, "file:30"},
        {"no catalogue", 1, plain, nullptr, {}, "nil"},
        {"no catalogue entry", 1, unlisted, nullptr, catalogue, "nil"},
        {"entry without small file", 1, missing, nullptr, catalogue, "named:icon_zelto_phone"},
        {"entry without large file", 7, missing, nullptr, catalogue, "named:phoneImage_new"},
        {"variant without a mounted phone", 2, variant, nullptr, catalogue, "nil"},
        {"variant, phone gone", 2, variant, mounted(QStringList{"M1"}, false), catalogue, "nil"},
        {"variant, no model ID", 2, variant, mounted(QVariant()), catalogue, "nil"},
        {"variant, blank model ID", 2, variant, mounted(QStringList{" \n"}), catalogue, "nil"},
        {"variant, model without subfolder", 2, variant, mounted(QStringList{"M2"}), catalogue, "nil"},
        {"variant, unknown model", 2, variant, mounted(QStringList{"M9"}), catalogue, "nil"},
        {"variant file", 2, variant, mounted(QStringList{" M1\n", "C1"}), catalogue, "file:40"},
        {"variant without small file", 1, variant, mounted(QStringList{"M1"}), catalogue, "named:icon_zelto_phone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(PCDeviceImage::getDeviceImage(c.kind, c.pid, c.catalogue, c.phone)), c.expected);
    }

    const auto listed = std::make_shared<PCSyncDevice>(phoneWithStorage(10, 100, plain));
    listed->loadServerImages(catalogue, nullptr);
    EXPECT_EQ(listed->deviceServerThumbnail().width(), 3);
    EXPECT_EQ(listed->deviceServerPreview().width(), 30);
    EXPECT_EQ(listed->deviceImage().width(), 3);
}

TEST_F(desktopDeviceImage, toHexWritesTheLowDigitAfterTheRestPaddedToFour)
{
    const QList<std::pair<qint64, QString>> cases{
        {0, "0000"}, {10, "000A"}, {0x2F, "002F"}, {0xFF, "00FF"}, {0x1AB, "026B"}, {4096, "2560"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(PCDeviceImage::ToHex(value), expected) << value;
}
