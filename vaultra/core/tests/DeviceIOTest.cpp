// The phone-side IO base against a loopback stand-in of the on-phone
// service, and against a phone whose storages are host folders.
#include "DCDevice.h"
#include "DCStubServer.h"
#include "DeviceIO.h"
#include "FolderDevice.h"
#include "PCDeviceStorageInfo.h"
#include "WSRootDeviceInfo.h"
#include "WSScreenDimension.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IOTestPhone : public DCDevice
{
public:
    using DCDevice::DCDevice;
    using PCDevice::setAvailable;
    using PCDevice::setInternalStorage;
};

QByteArray ioTestReply(const char* root, const char* text)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + root
           + " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" + text
           + "</" + root + ">";
}

} // namespace

class vaultraDeviceIO : public testing::Test
{
protected:
    void SetUp() override { phone->setInOBL(); }

    DCStubServer stub;
    std::shared_ptr<IOTestPhone> phone = std::make_shared<IOTestPhone>(stub.baseURL());
    std::shared_ptr<DeviceIO> io = DeviceIO::initWithDevice<DeviceIO>(phone);
};

TEST_F(vaultraDeviceIO, noDeviceGivesNoIOAndNoAnswers)
{
    EXPECT_EQ(DeviceIO::initWithDevice<DeviceIO>(nullptr), nullptr);
    DeviceIO bare;
    EXPECT_TRUE(bare.getDeviceUUID().isNull());
    EXPECT_FALSE(bare.isDeviceReset());
    EXPECT_TRUE(bare.instanceID().isNull());
    EXPECT_FALSE(bare.downloadFromDevicePath(QStringLiteral("/sdcard/a")));
    EXPECT_EQ(stub.requests().size(), 0);
}

TEST_F(vaultraDeviceIO, onlyAnExactTrueMeansTheDeviceWasReset)
{
    const std::pair<DCStubReply, bool> cases[] = {
        {DCStubReply::ok("True"), false},  {DCStubReply::ok("TRUE"), false},
        {DCStubReply::ok("true "), false}, {DCStubReply::ok("false"), false},
        {DCStubReply::ok(""), false},      {DCStubReply::withStatus(500, "true"), false},
        {DCStubReply::ok("true"), true},
    };
    for (const auto& [reply, reset] : cases) {
        SCOPED_TRACE(reply.body.toStdString());
        stub.enqueue(reply);
        EXPECT_EQ(io->isDeviceReset(), reset);
    }
    ASSERT_EQ(stub.requests().size(), std::size(cases));
    EXPECT_EQ(stub.requests().first().path, "/DiverseService/checkInstanceIDEmpty");
}

TEST_F(vaultraDeviceIO, dualSIMAndScreenSizeLogInsteadOfKeepingErrors)
{
    const OBLError earlier(QStringLiteral("earlier"), 1);
    io->setLastError(earlier);
    const std::pair<DCStubReply, bool> cases[] = {
        {DCStubReply::ok(ioTestReply("NumOfSimCard", "1")), false},
        {DCStubReply::ok(ioTestReply("NumOfSimCard", "2")), true},
        {DCStubReply::withStatus(500, "no telephony"), false},
    };
    for (const auto& [reply, dual] : cases) {
        stub.enqueue(reply);
        EXPECT_EQ(io->isDualSIM(), dual);
    }
    EXPECT_EQ(stub.requests().last().path, "/PlatformService/getNumOfSimCard");
    stub.enqueue(DCStubReply::withStatus(500));
    EXPECT_EQ(io->getScreenSize(), nullptr);
    stub.enqueue(DCStubReply::ok(
        ioTestReply("ScreenDimension", "<Height>1920</Height><RotationDegree>0</RotationDegree><Width>1080</Width>")));
    const auto size = io->getScreenSize();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->Width(), 1080);
    ASSERT_TRUE(io->lastError());
    EXPECT_EQ(io->lastError()->domain(), QStringLiteral("earlier"));
}

TEST_F(vaultraDeviceIO, theLastErrorIsClearedByTheNextCallThatKeepsErrors)
{
    stub.enqueue(DCStubReply::withStatus(500, "broken"));
    EXPECT_TRUE(io->instanceID().isNull());
    ASSERT_TRUE(io->lastError());
    EXPECT_EQ(io->lastError()->code(), 54);

    stub.serveFixture("/DiverseService/getRootDeviceInfo", QStringLiteral("RootDeviceInfo.reply.xml"));
    ASSERT_NE(io->getDeviceInfo(), nullptr);
    EXPECT_FALSE(io->lastError());

    stub.enqueue(DCStubReply::ok("8d2f-instance"));
    EXPECT_EQ(io->instanceID(), QStringLiteral("8d2f-instance"));
}

TEST_F(vaultraDeviceIO, copySignalsReachOnlyAnAvailablePhone)
{
    phone->setAvailable(false);
    io->setCopyFilesIsRunning();
    io->serviceFinishCopyFiles();
    EXPECT_EQ(stub.requests().size(), 0);
    phone->setAvailable(true);
    io->setCopyFilesIsRunning();
    io->serviceFinishCopyFiles();
    ASSERT_EQ(stub.requests().size(), 2);
    EXPECT_EQ(stub.requests().at(0).path, "/MediaService/setCopyFilesIsRunning");
    EXPECT_EQ(stub.requests().at(1).path, "/MediaService/finishCopyFiles");
}

TEST_F(vaultraDeviceIO, aWholeFileIsReadFromOffsetZeroWithoutLimit)
{
    stub.enqueue(DCStubReply::ok(QByteArray("\x00\x01" "data", 6)));
    const auto data = io->downloadFromDevicePath(QStringLiteral("/sdcard/Notes/a b.zip"));
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, QByteArray("\x00\x01" "data", 6));
    ASSERT_EQ(stub.requests().size(), 1);
    EXPECT_EQ(stub.requests().first().path, "/FileService/read");
    EXPECT_TRUE(stub.requests().first().query.endsWith("&offset=0&limit=9223372036854775807"))
        << stub.requests().first().query.constData();

    stub.enqueue(DCStubReply::withStatus(404));
    EXPECT_FALSE(io->downloadFromDevicePath(QStringLiteral("/sdcard/missing")));
    EXPECT_TRUE(io->lastError());
}

TEST_F(vaultraDeviceIO, storagePathsNeedTheStorageAndStayBelowItsMountPoint)
{
    // Without the storage no request is made.
    EXPECT_FALSE(io->existPath(QStringLiteral("Music"), QStringLiteral("externalStorage")));
    EXPECT_FALSE(io->getFile(QStringLiteral("/tmp/x"), QStringLiteral("internalStorage"), QStringLiteral("a")));
    EXPECT_EQ(stub.requests().size(), 0);

    QTemporaryDir storage;
    QTemporaryDir host;
    QDir(storage.path()).mkpath(QStringLiteral("Music"));
    QFile song(QDir(storage.path()).filePath(QStringLiteral("Music/a.mp3")));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write("song");
    song.close();
    auto folders = std::make_shared<FolderDevice>(
        QList<FolderDevice::Storage>{{internalStorageKey, QStringLiteral("/sdcard"), storage.path(), 0, 0}});
    const auto folderIO = DeviceIO::initWithDevice<DeviceIO>(folders);
    const struct
    {
        const char* path;
        const char* storageType;
        bool isPath;
        bool isFile;
    } cases[] = {
        {"Music", "internalStorage", true, true},
        {"/Music/", "internalStorage", true, true},
        {"Music/a.mp3", "internalStorage", false, true},
        {"Music/none.mp3", "internalStorage", false, false},
        {"Music", "externalStorage", false, false},
        {"Music", "defaultStorage2", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.storageType);
        EXPECT_EQ(folderIO->existPath(QString::fromLatin1(c.path), QString::fromLatin1(c.storageType)), c.isPath);
        EXPECT_EQ(folderIO->existFile(QString::fromLatin1(c.path), QString::fromLatin1(c.storageType)), c.isFile);
    }
    const QString copy = QDir(host.path()).filePath(QStringLiteral("a.mp3"));
    EXPECT_TRUE(folderIO->getFile(copy, QStringLiteral("internalStorage"), QStringLiteral("Music/a.mp3")));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "song");
    EXPECT_FALSE(folderIO->getFile(copy, QStringLiteral("internalStorage"), QStringLiteral("../escape")));
    EXPECT_TRUE(folderIO->lastError());
}
