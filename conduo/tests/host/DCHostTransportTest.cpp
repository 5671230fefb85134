// The transport end to end against tervane-host (the emulated phone), over
// its TCP bridge as over a debug-bridge forward: file transfer in the parts
// the device uses, names that need escaping, broadcasts, and the stub
// relaying to the host.
#include "DCDevice.h"
#include "DCError.h"
#include "DCRequestForm.h"
#include "DCResultForm.h"
#include "DCStubServer.h"
#include "DCTestDevice.h"

#include "TervaneHostRunner.h"

#include "WSXMLElement.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr qsizetype uploadPart = 10 * 1024 * 1024;
constexpr qint64 downloadPart = 512 * 1024;

class conduoHostTransport : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.writePhoneFile("/sdcard/Music/seeded.mp3", "ID3 seeded"));
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<DCTestDevice>(QString::fromStdString(host.baseURL()));
    }
    void TearDown() override
    {
        device.reset();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    QByteArray get(const QString& path, const QString& query, OBLError* error = nullptr)
    {
        OBLError slot;
        const QByteArray reply = device->getResource(path, query, 0, &slot);
        EXPECT_FALSE(isErrorSet(slot)) << qPrintable(path + ": " + errorDescription(slot));
        if (error)
            *error = slot;
        return reply;
    }
    QStringList listing(const QString& folder)
    {
        OBLError error;
        const auto root = DCElementResult(get("FileService/listFiles", DCFormatQuery(u"path=%@", {folder})), OBLError(),
                                          &error);
        QStringList names;
        if (!root)
            return names;
        for (const WSXMLElement* files : root->elementsForName(u"files")) {
            for (const WSXMLElement* file : files->elementsForName(u"file"))
                names.append(file->stringValue());
        }
        names.sort();
        return names;
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<DCTestDevice> device;
};

TEST_F(conduoHostTransport, aFileWrittenInTenMegabytePartsReadsBackInHalfMegabyteParts)
{
    QByteArray source(2 * uploadPart + 12345, Qt::Uninitialized);
    std::mt19937 random(7);
    for (char& byte : source)
        byte = char(random());
    const QString path = QStringLiteral("/sdcard/Download/big.bin");
    get("FileService/mkdirs", DCFormatQuery(u"path=%@", {"/sdcard/Download"}));
    get("FileService/createAlways", DCFormatQuery(u"path=%@", {path}));
    for (qsizetype at = 0; at < source.size(); at += uploadPart) {
        OBLError error;
        const QByteArray reply = device->postResource("FileService/write", DCFormatQuery(u"path=%@&append=%@", {path, true}),
                                                      source.mid(at, uploadPart), DCContentTypeOctetStream, 0, &error);
        ASSERT_TRUE(DCBoolResult(reply, error, &error)) << qPrintable(errorDescription(error));
    }
    QByteArray readBack;
    for (qint64 offset = 0; offset < source.size(); offset += downloadPart) {
        const QByteArray part =
            get("FileService/read", DCFormatQuery(u"path=%@&offset=%qi&limit=%qi", {path, offset, downloadPart}));
        ASSERT_FALSE(part.isNull());
        readBack += part;
    }
    EXPECT_EQ(readBack.size(), source.size());
    EXPECT_TRUE(readBack == source);
}

TEST_F(conduoHostTransport, namesThatNeedEscapingArriveAsNamed)
{
    const QStringList names{"Rock & Roll.mp3", "a+b.mp3", "a b.mp3", "100%.txt", "\u00e9=?.txt"};
    for (const QString& name : names)
        get("FileService/createAlways", DCFormatQuery(u"path=%@", {"/sdcard/Music/" + name}));
    QStringList expected = names;
    expected.append("seeded.mp3");
    expected.sort();
    EXPECT_EQ(listing("/sdcard/Music"), expected);

    get("FileService/delete", DCFormatQuery(u"path=%@", {"/sdcard/Music/a+b.mp3"}));
    expected.removeAll("a+b.mp3");
    EXPECT_EQ(listing("/sdcard/Music"), expected);
}

TEST_F(conduoHostTransport, aBroadcastOfThePlatformIsSeenByTheService)
{
    ASSERT_EQ(host.control("battery level=57 scale=100 plugged=1 status=2"), "ok");
    const QByteArray status = get("PowerManagerService/getBatteryStatus", QString());
    EXPECT_TRUE(status.contains("57")) << status.constData();
}

TEST_F(conduoHostTransport, missingFilesAreAnsweredWithAStatusThatFailsTheCall)
{
    OBLError error;
    const QByteArray reply =
        device->getResource("FileService/read", DCFormatQuery(u"path=%@&offset=%qi&limit=%qi", {"/sdcard/none", qint64(0), qint64(5)}),
                            0, &error);
    EXPECT_TRUE(reply.isNull());
    EXPECT_EQ(error.code(), 54);
    EXPECT_EQ(error.userInfo().value(DCDomainHTTPStatusKey).toInt(), 404);
}

TEST_F(conduoHostTransport, theStubRelaysToTheHostAndRecordsWhatPassed)
{
    DCStubServer relay;
    relay.relayTo(host.port());
    DCTestDevice relayed(relay.baseURL());
    OBLError error;
    const QByteArray reply = relayed.getResource("PlatformService/getApkVersion", 0, &error);
    const auto root = DCElementResult(reply, error, &error);
    ASSERT_TRUE(root) << qPrintable(errorDescription(error));
    EXPECT_EQ(root->name(), "PSApkInfo");
    ASSERT_TRUE(relay.waitForRequests(1));
    EXPECT_EQ(relay.requests().first().path, "/PlatformService/getApkVersion");
}

} // namespace
