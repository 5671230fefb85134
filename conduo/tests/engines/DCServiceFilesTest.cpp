// Whole files, the storage layout and the phone facts over the file and
// platform services, against the loopback stub server: part sizes, offsets,
// the retry of a failed part, and what a failure leaves on the host.
#include "CFileManager.h"
#include "DCDevice.h"
#include "DCError.h"
#include "DCServiceFiles.h"
#include "DCStubServer.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

QByteArray attributesReply(qint64 length, bool isDirectory = false)
{
    return "<FileAttributes><canRead>true</canRead><canWrite>true</canWrite><isDirectory>"
         + QByteArray(isDirectory ? "true" : "false") + "</isDirectory><isExists>true</isExists><isFile>"
         + QByteArray(isDirectory ? "false" : "true") + "</isFile><isHidden>false</isHidden>"
         + "<lastModified>1700000000999</lastModified><length>" + QByteArray::number(length)
         + "</length></FileAttributes>";
}

QByteArray patterned(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4093) & 0xff);
    return bytes;
}

QByteArray queryValue(const DCStubRequest& request, const char* key)
{
    return QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(QString::fromLatin1(key)).toUtf8();
}

class conduoServiceFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        device->setInOBL();
        ASSERT_TRUE(host.isValid());
    }
    void TearDown() override { OBLSingleton<OBLClock>::replace(nullptr); }

    QString hostFile(const QString& name, const QByteArray& content)
    {
        const QString path = host.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QList<DCStubRequest> requestsTo(const QByteArray& method) const
    {
        QList<DCStubRequest> matching;
        for (const DCStubRequest& request : stub.requests()) {
            if (request.path == "/FileService/" + method)
                matching.append(request);
        }
        return matching;
    }

    DCStubServer stub;
    std::shared_ptr<DCDevice> device = std::make_shared<DCDevice>(stub.baseURL());
    QTemporaryDir host;
};

} // namespace

TEST_F(conduoServiceFiles, uploadsGoInWritesOfAtMostTenMebibytes)
{
    struct Case
    {
        const char* what;
        qint64 size;
        QList<qint64> writes;
    };
    const QList<Case> cases = {
        {"empty file", 0, {0}},
        {"exactly 10 MiB", 10 * MiB, {10 * MiB}},
        {"10 MiB + 1", 10 * MiB + 1, {10 * MiB, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DCStubServer server;
        auto phone = std::make_shared<DCDevice>(server.baseURL());
        phone->setInOBL();
        server.serveDocument("FileService/getFileAttibutes", attributesReply(0, true));
        const QByteArray content = patterned(c.size);
        OBLError error;
        ASSERT_TRUE(phone->sendFileFromApkByHttp(hostFile("up.bin", content), "/sdcard/Music/Rock & Roll+1.mp3",
                                                 &error))
            << qPrintable(errorDescription(error));

        QList<qint64> writes;
        QByteArray arrived;
        QStringList order;
        for (const DCStubRequest& request : server.requests()) {
            order.append(QString::fromUtf8(request.path));
            if (request.path != "/FileService/write")
                continue;
            writes.append(request.body.size());
            arrived += request.body;
            EXPECT_EQ(queryValue(request, "append"), "true");
            EXPECT_EQ(QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("path", QUrl::FullyDecoded),
                      "/sdcard/Music/Rock & Roll+1.mp3");
        }
        EXPECT_EQ(writes, c.writes);
        EXPECT_TRUE(arrived == content);
        EXPECT_EQ(order.value(0), "/FileService/getFileAttibutes");
        EXPECT_EQ(order.value(1), "/FileService/createAlways");
    }
}

TEST_F(conduoServiceFiles, aFailedPartIsNeverAppendedTwice)
{
    const QByteArray content = patterned(10 * MiB + 5);
    const QString source = hostFile("up.bin", content);
    // Scripted replies go before served documents: the parent's attributes first.
    stub.enqueue(DCStubReply::ok(attributesReply(0, true)));
    stub.enqueue(DCStubReply::ok());              // createAlways
    stub.enqueue(DCStubReply::ok());              // part 1
    stub.enqueue(DCStubReply::withStatus(500));   // part 2 fails
    OBLError error;
    ASSERT_TRUE(device->sendFileFromApkByHttp(source, "/sdcard/a.bin", &error))
        << qPrintable(errorDescription(error));

    // After the failure the phone file is emptied once and written whole.
    QStringList order;
    QByteArray afterLastCreate;
    for (const DCStubRequest& request : stub.requests()) {
        if (request.path == "/FileService/getFileAttibutes")
            continue;
        order.append(QString::fromUtf8(request.path.mid(13)));
        if (request.path == "/FileService/createAlways")
            afterLastCreate.clear();
        else
            afterLastCreate += request.body;
    }
    EXPECT_EQ(order, (QStringList{"createAlways", "write", "write", "createAlways", "write", "write"}));
    EXPECT_TRUE(afterLastCreate == content);

    // Failing again after the fresh start: no.
    DCStubServer failing;
    auto phone = std::make_shared<DCDevice>(failing.baseURL());
    phone->setInOBL();
    failing.enqueue(DCStubReply::ok(attributesReply(0, true)));
    failing.enqueue(DCStubReply::ok());
    failing.enqueue(DCStubReply::withStatus(500));
    failing.enqueue(DCStubReply::ok());
    failing.setDefaultReply(DCStubReply::withStatus(500));
    EXPECT_FALSE(phone->sendFileFromApkByHttp(source, "/sdcard/a.bin", &error));
    EXPECT_EQ(error.code(), 54);

    // A missing host file: the file error, no write.
    EXPECT_FALSE(device->sendFileFromApkByHttp(host.filePath("missing.bin"), "/sdcard/b.bin", &error));
    EXPECT_EQ(error.domain(), CFileManager::errorDomain);
    EXPECT_EQ(error.code(), 260);
}

TEST_F(conduoServiceFiles, downloadsAdvanceByTheBytesEachReadBrought)
{
    const QByteArray content = patterned(MiB);
    stub.enqueue(DCStubReply::ok(attributesReply(MiB)));
    stub.enqueue(DCStubReply::ok(content.left(512 * 1024)));
    stub.enqueue(DCStubReply::ok(content.mid(512 * 1024)));
    const QString target = host.filePath("down.bin");
    OBLError error;
    ASSERT_TRUE(device->getFileFromApkByHttp("/sdcard/a.bin", target, &error)) << qPrintable(errorDescription(error));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == content);
    QList<QByteArray> offsets;
    for (const DCStubRequest& request : requestsTo("read")) {
        offsets.append(queryValue(request, "offset"));
        EXPECT_EQ(queryValue(request, "limit"), "524288");
    }
    EXPECT_EQ(offsets, (QList<QByteArray>{"0", "524288"}));

    // Short parts: the next read starts where the bytes ended.
    DCStubServer shortParts;
    auto phone = std::make_shared<DCDevice>(shortParts.baseURL());
    phone->setInOBL();
    shortParts.enqueue(DCStubReply::ok(attributesReply(300)));
    shortParts.enqueue(DCStubReply::ok(content.left(100)));
    shortParts.enqueue(DCStubReply::ok(content.mid(100, 200)));
    ASSERT_TRUE(phone->getFileFromApkByHttp("/sdcard/a.bin", target, &error));
    QList<QByteArray> shortOffsets;
    for (const DCStubRequest& request : shortParts.requests()) {
        if (request.path == "/FileService/read")
            shortOffsets.append(queryValue(request, "offset"));
    }
    EXPECT_EQ(shortOffsets, (QList<QByteArray>{"0", "100"}));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == content.left(300));
    file.close();
}

TEST_F(conduoServiceFiles, aFailedDownloadLeavesTheOldHostFile)
{
    const QString target = hostFile("keep.bin", "old content");
    struct Case
    {
        const char* what;
        QList<DCStubReply> reads;
    };
    const QList<Case> cases = {
        {"empty read before the end", {DCStubReply::ok(QByteArray(100, 'x')), DCStubReply::ok()}},
        {"failed read", {DCStubReply::ok(QByteArray(100, 'x')), DCStubReply::withStatus(500),
                         DCStubReply::withStatus(500)}},
    };
    // Nor anything where there was nothing.
    const QString fresh = host.filePath("fresh.bin");
    for (const Case& c : cases) {
        for (const QString& into : {target, fresh}) {
            SCOPED_TRACE(std::string(c.what) + " into " + QFileInfo(into).fileName().toStdString());
            DCStubServer server;
            auto phone = std::make_shared<DCDevice>(server.baseURL());
            phone->setInOBL();
            server.enqueue(DCStubReply::ok(attributesReply(1000)));
            for (const DCStubReply& reply : c.reads)
                server.enqueue(reply);
            OBLError error;
            EXPECT_FALSE(phone->getFileFromApkByHttp("/sdcard/a.bin", into, &error));
            EXPECT_TRUE(isErrorSet(error));
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "old content");
            EXPECT_EQ(QDir(host.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.bin"});
        }
    }

    // Attributes but no such file: nothing read, nothing written.
    stub.serveDocument("FileService/getFileAttibutes", "<FileAttributes><isExists>false</isExists></FileAttributes>");
    OBLError error;
    EXPECT_FALSE(device->getFileFromApkByHttp("/sdcard/none.bin", host.filePath("none.bin"), &error));
    EXPECT_TRUE(requestsTo("read").isEmpty());
    EXPECT_FALSE(QFile::exists(host.filePath("none.bin")));
}

TEST_F(conduoServiceFiles, attributesAndTheSmallOperations)
{
    stub.enqueue(DCStubReply::ok(attributesReply(42)));
    const auto attributes = device->attrFileFromApkByHttp("/sdcard/a.mp3", nullptr);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->value(CFileManager::fileSizeKey).toULongLong(), 42u);
    EXPECT_EQ(attributes->value(CFileManager::fileModificationDateKey).toDateTime().toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(attributes->value(DCServiceFiles::isDirectoryKey).toBool(), false);
    EXPECT_EQ(attributes->value(DCServiceFiles::isFileKey).toBool(), true);

    stub.enqueue(DCStubReply::ok(attributesReply(0, true)));
    bool isDirectory = false;
    EXPECT_TRUE(device->isExistFileFromApkByHttp("/sdcard/Music", &isDirectory, nullptr));
    EXPECT_TRUE(isDirectory);

    stub.enqueue(DCStubReply::ok(attributesReply(42)));
    stub.enqueue(DCStubReply::ok());
    stub.enqueue(DCStubReply::ok(attributesReply(42)));
    EXPECT_TRUE(device->renameFileFromApkByHttp("/sdcard/Music/a.mp3", "b c.mp3", nullptr));
    ASSERT_EQ(requestsTo("rename").size(), 1);
    const DCStubRequest rename = requestsTo("rename").first();
    // The phone is asked to take the renamed song into its media store.
    EXPECT_EQ(stub.requests().last().path, "/MediaService/scanMediaFiles");
    EXPECT_TRUE(stub.requests().last().body.contains("/sdcard/Music/b c.mp3"));
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(rename.query)).queryItemValue("dest", QUrl::FullyDecoded),
              "/sdcard/Music/b c.mp3");

    stub.setDefaultReply(DCStubReply::withStatus(404));
    EXPECT_FALSE(device->removeFileFromApkByHttp("/sdcard/Music/b c.mp3", nullptr));
    EXPECT_FALSE(device->createFolderFromApkByHttp("/sdcard/New", nullptr));
}

TEST_F(conduoServiceFiles, theStorageLayoutComesFromThePhonesProperties)
{
    const auto property = [](const char* value) {
        return DCStubReply::ok("<PSSystemProperty>" + QByteArray(value) + "</PSSystemProperty>");
    };
    struct Case
    {
        const char* what;
        QList<DCStubReply> replies; // ro.sdcard2, ro.phone_fat, ro.phone_storage as asked
        qint64 type;
        int queries;
    };
    const QList<Case> cases = {
        {"removable slot", {property("1")}, 3, 1},
        {"internal FAT", {property("0"), property("1")}, 2, 2},
        {"phone storage", {property(""), property("0"), property("1")}, 4, 3},
        {"none set", {property("0"), property("0"), property("0")}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DCStubServer server;
        auto phone = std::make_shared<DCDevice>(server.baseURL());
        phone->setInOBL();
        for (const DCStubReply& reply : c.replies)
            server.enqueue(reply);
        EXPECT_TRUE(phone->setupDevice());
        EXPECT_EQ(phone->storageType(), c.type);
        ASSERT_EQ(server.requests().size(), c.queries);
        const QStringList names = {"ro.sdcard2", "ro.phone_fat", "ro.phone_storage"};
        for (int i = 0; i < c.queries; ++i)
            EXPECT_EQ(queryValue(server.requests()[i], "propName"), names[i].toUtf8());
    }

    // Every query failing: plain.
    stub.setDefaultReply(DCStubReply::withStatus(500));
    EXPECT_EQ(device->getStorageType(), 1);
    OBLError error;
    EXPECT_FALSE(device->hasPhoneStorage(&error));
    EXPECT_EQ(error.code(), 54);
}

namespace {

QByteArray listing(const QList<std::pair<const char*, bool>>& entries)
{
    QByteArray files;
    for (const auto& [name, isDirectory] : entries)
        files += QByteArray("<file isDirectory=\"") + (isDirectory ? "true" : "false") + "\">" + name + "</file>";
    return "<DirectoryList><files>" + files + "</files></DirectoryList>";
}

} // namespace

TEST_F(conduoServiceFiles, subpathsListDepthFirstBelowTheRootTakenOffOnce)
{
    stub.enqueue(DCStubReply::ok(listing({{"X", false}, {"s", true}, {"W", false}})));
    stub.enqueue(DCStubReply::ok(listing({{"s", true}})));
    stub.enqueue(DCStubReply::ok(listing({{"z", false}})));
    OBLError error;
    const auto paths = device->subpathsOfDirectoryAtDevicePathFromApkByHttp("/s", "/s", &error);
    ASSERT_TRUE(paths) << qPrintable(errorDescription(error));
    EXPECT_EQ(*paths, (QStringList{"X", "s", "/s/s", "/s/s/z", "W"}));
    QList<QByteArray> listed;
    for (const DCStubRequest& request : requestsTo("listDirectory"))
        listed.append(QUrl::fromPercentEncoding(queryValue(request, "path")).toUtf8());
    EXPECT_EQ(listed, (QList<QByteArray>{"/s", "/s/s", "/s/s/s"}));

    // A folder whose listing fails adds nothing and leaves its error.
    stub.enqueue(DCStubReply::ok(listing({{"a", true}, {"b", false}})));
    stub.setDefaultReply(DCStubReply::withStatus(500));
    const auto partial = device->subpathsOfDirectoryAtDevicePathFromApkByHttp("/r", "/r", &error);
    ASSERT_TRUE(partial);
    EXPECT_EQ(*partial, (QStringList{"a", "b"}));
    EXPECT_EQ(error.code(), 54);
    stub.setDefaultReply(DCStubReply::ok());

    stub.enqueue(DCStubReply::ok("<FileNames><files><file>a.mp3</file><file>b</file></files></FileNames>"));
    EXPECT_EQ(device->contentsOfDirectoryAtPathFromApkByHttp("/r", &error), (QStringList{"a.mp3", "b"}));
    stub.enqueue(DCStubReply::ok("<FileNames/>"));
    EXPECT_EQ(device->contentsOfDirectoryAtPathFromApkByHttp("/r", &error), QStringList());
}

TEST_F(conduoServiceFiles, phoneImagesAreFetchedOnlyFromWebAddressesAndWithinTheirSize)
{
    const QByteArray small = stub.baseURL().toUtf8() + "/img/small.png";
    stub.enqueue(DCStubReply::ok("<RootDeviceInfo><largeImageUrl>file:///etc/passwd</largeImageUrl><smallImageUrl>"
                                 + small + "</smallImageUrl></RootDeviceInfo>"));
    stub.serveDocument("img/small.png", "PNG bytes");
    EXPECT_EQ(device->getDeviceSmallImage(), "PNG bytes");
    const qsizetype asked = stub.requests().size();
    EXPECT_TRUE(device->getDeviceLargeImage().isNull());
    EXPECT_EQ(stub.requests().size(), asked); // the file address is never opened, the addresses are kept

    DCStubServer big;
    auto phone = std::make_shared<DCDevice>(big.baseURL());
    phone->setInOBL();
    big.enqueue(DCStubReply::ok("<RootDeviceInfo><largeImageUrl>" + big.baseURL().toUtf8()
                                + "/img/large.png</largeImageUrl></RootDeviceInfo>"));
    big.serveDocument("img/large.png", QByteArray(DCDevice::deviceImageLimit + 1, 'x'));
    EXPECT_TRUE(phone->getDeviceLargeImage().isEmpty());
}
