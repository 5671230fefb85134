// The download step against the loopback stub: resume from the partial
// file with a range, a package done only at the offer's size and digest,
// the space test's bounds, the restarts after 471/472, other refusals,
// cancel, names that are not bare file names, and the record
// "deviceFiles.plist".
#include "FotaDownloadTestSupport.h"

#include "FOTADownloadReply.h"
#include "FOTAError.h"
#include "FOTAStepDelegates.h"
#include "WQDeviceManager.h"
#include "WSZeltoCheckIn.h"

#include "FakeFotaService.h"

#include <QCryptographicHash>

#include <QFile>
#include <QJsonDocument>
#include "OBLUserDefaults.h"

using namespace fotadownload;

namespace {

const QString kKey = QStringLiteral("SN0001");

class RecordingDownloadDelegate : public FOTADownloadDelegate
{
public:
    void updateDownloadProgress(int percent, const QString&) override
    {
        const std::scoped_lock lock(m_mutex);
        progress.append(percent);
    }
    bool canGoOnWithError(const QString&, int code) override
    {
        const std::scoped_lock lock(m_mutex);
        errors.append(code);
        return true;
    }
    QList<int> progress;
    QList<int> errors;

private:
    std::mutex m_mutex;
};

class DownloadManagerTest : public FotaTest
{
protected:
    QByteArray fileBytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

TEST_F(DownloadManagerTest, promptSizesAndTheTokenFollowTheirRules)
{
    const struct
    {
        const char* text;
        qint64 bytes;
    } sizes[] = {{"1,234.5 MB", qint64(1234.5 * 1048576)}, {"0.5 GB", 536870912}, {"850 kb", 850 * 1024},
                 {"850 KB", 850 * 1024},                  {"12 TB", 12},          {"77", 77},
                 {"", -1},                                {"many MB", -1}};
    for (const auto& c : sizes)
        EXPECT_EQ(DownloadManager::promptSizeBytes(QString::fromLatin1(c.text)), c.bytes) << c.text;

    EXPECT_TRUE(DownloadManager::getSecurityToken(false, QStringLiteral("1700000000123")).isNull());
    EXPECT_TRUE(DownloadManager::getSecurityToken(true, QStringLiteral("12")).isNull());
    const QString token = DownloadManager::getSecurityToken(true, QStringLiteral("1700000000123"));
    EXPECT_EQ(token.size(), 26);
    EXPECT_EQ(token, FOTAServiceSettings::rotate(QStringLiteral("17000000001231700000000123")));
}

TEST_F(DownloadManagerTest, aKilledTransferResumesFromItsPartialFileWithARange)
{
    const QByteArray package = packageBytes(300000);
    offerPackage(QStringLiteral("fw.zip"), QStringLiteral("300,000 B"), true);
    // The first transfer breaks off halfway through the body.
    DCStubReply cut = DCStubReply::ok(package);
    cut.cutReplyAt = cut.bytes().size() - package.size() / 2;
    server.enqueue(cut);
    server.serveHandler("/pkg/fw.zip", [&](const DCStubRequest& request) {
        const QByteArray range = request.header("Range");
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        DCStubReply rest = DCStubReply::withStatus(206, package.mid(from));
        rest.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' +
                                                  QByteArray::number(package.size() - 1) + '/' +
                                                  QByteArray::number(package.size())});
        return rest;
    });
    RecordingDownloadDelegate receiver;
    download->setDelegate(&receiver);

    record.seed(kKey, 20);
    EXPECT_TRUE(download->process(kKey));
    EXPECT_EQ(record.history(), (QList<int>{3, 5}));
    EXPECT_EQ(record.reports(), QStringList{QStringLiteral("Download fail:-1")});
    const qint64 kept = QFileInfo(packagePath(QStringLiteral("fw.zip.temp"))).size();
    ASSERT_GT(kept, 0);
    EXPECT_FALSE(QFileInfo::exists(packagePath(QStringLiteral("fw.zip"))));

    record.clear();
    record.seed(kKey, 20);
    EXPECT_TRUE(download->process(kKey));
    EXPECT_EQ(record.history(), (QList<int>{3, 4}));
    EXPECT_TRUE(record.reports().isEmpty());
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests().at(0).header("Range").isNull());
    EXPECT_EQ(server.requests().at(1).header("Range"), "bytes=" + QByteArray::number(kept) + '-');
    EXPECT_EQ(server.requests().at(1).header("zelto1s"),
              DownloadManager::getSecurityToken(true, QStringLiteral("1700000000123")).toUtf8());
    EXPECT_EQ(fileBytes(packagePath(QStringLiteral("fw.zip"))), package);
    EXPECT_FALSE(QFileInfo::exists(packagePath(QStringLiteral("fw.zip.temp"))));
    // The resumed transfer counts against the size announced for the rest.
    EXPECT_EQ(download->totalSize(), package.size() - kept);
    EXPECT_EQ(receiver.progress.last(), 100);
    download->setDelegate(nullptr);

    // The record names the package and its image id, and a new manager
    // reads it back.
    const QVariantList entry{QStringLiteral("fw.zip"), QStringLiteral("IMG-7")};
    EXPECT_EQ(download->downloadFiles().value(kKey).toList(), entry);
    EXPECT_TRUE(fileBytes(packagePath(QStringLiteral("deviceFiles.plist"))).startsWith("<?xml"));
    DownloadManager again;
    EXPECT_EQ(again.downloadFiles().value(kKey).toList(), entry);
    EXPECT_EQ(again.getDownloadPathForDevice(kKey), packagePath(QStringLiteral("fw.zip")));

    // Complete on disk: status 4 without a request.
    record.clear();
    record.seed(kKey, 20);
    EXPECT_TRUE(download->process(kKey));
    EXPECT_EQ(record.history(), QList<int>{4});
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(DownloadManagerTest, aReplyBringsNoMoreThanItsSizeAndAPartialAnswerOnlyTheRangeAskedFor)
{
    EXPECT_EQ(DownloadManager::promptSizeCeiling(QStringLiteral("1 KB")), 2047);
    EXPECT_EQ(DownloadManager::promptSizeCeiling(QStringLiteral("1,234.5 MB")), qint64(1234.6 * 1048576));
    EXPECT_EQ(DownloadManager::promptSizeCeiling(QStringLiteral("3,000 B")), 3000);
    EXPECT_EQ(DownloadManager::promptSizeCeiling(QStringLiteral("many MB")), -1);
    EXPECT_EQ(FOTADownloadReply::promptSizeFloor(QStringLiteral("1 KB")), 1);
    EXPECT_EQ(FOTADownloadReply::promptSizeFloor(QStringLiteral("1,234.5 MB")), qint64(1234.4 * 1048576) + 1);
    EXPECT_EQ(FOTADownloadReply::promptSizeFloor(QStringLiteral("3,000 B")), 3000);

    const QByteArray package = packageBytes(3000);
    const auto chunked = [](const QByteArray& body) {
        DCStubReply reply = DCStubReply::ok(body);
        reply.chunked = true;
        return reply;
    };
    const auto partialAnswer = [](const QByteArray& body, const QByteArray& range) {
        DCStubReply reply = DCStubReply::withStatus(206, body);
        if (!range.isNull())
            reply.headers.append({"Content-Range", range});
        return reply;
    };
    DCStubReply longerThanAnnounced;
    longerThanAnnounced.raw = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + package;
    const struct
    {
        const char* name;
        const char* promptSize;
        // Bytes the partial file holds before the transfer.
        int held;
        DCStubReply reply;
        // The package as it lands; null when the step fails.
        QByteArray landed;
    } cases[] = {
        // Without a length of its own a reply is bounded by the offer's size.
        {"no length, more than the offer", "1 KB", 0, chunked(package), {}},
        {"no length, within the offer", "2 KB", 0, chunked(package.left(2100)), package.left(2100)},
        // With one, the transfer stops where it said.
        {"a length, more sent", "1,000 B", 0, longerThanAnnounced, package.left(1000)},
        // A partial answer must be the rest from the partial file's end.
        {"another start", "3,000 B", 1000, partialAnswer(package, "bytes 0-2999/3000"), {}},
        {"not to the end", "3,000 B", 1000, partialAnswer(package.mid(1000, 1000), "bytes 1000-1999/3000"), {}},
        {"another whole", "3,000 B", 1000, partialAnswer(package.mid(1000), "bytes 1000-2999/5000"), {}},
        {"a length against its range", "3,000 B", 1000, partialAnswer(package.mid(1000, 500), "bytes 1000-2999/3000"), {}},
        {"no range", "3,000 B", 1000, partialAnswer(package.mid(1000), QByteArray()), {}},
        {"the rest", "3,000 B", 1000, partialAnswer(package.mid(1000), "bytes 1000-2999/3000"), package},
        {"the rest, whole unknown", "3,000 B", 1000, partialAnswer(package.mid(1000), "bytes 1000-2999/*"), package},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("sized.zip");
        QFile::remove(packagePath(name));
        QFile::remove(packagePath(name + QStringLiteral(".temp")));
        if (c.held > 0)
            writeFile(packagePath(name + QStringLiteral(".temp")), package.left(c.held));
        offerPackage(name, QString::fromLatin1(c.promptSize));
        server.setDefaultReply(c.reply);
        record.clear();
        record.seed(kKey, 20);
        EXPECT_TRUE(download->process(kKey));
        if (c.landed.isNull()) {
            EXPECT_EQ(record.status(kKey), 5);
            EXPECT_EQ(record.reports(), QStringList{QStringLiteral("Download fail:-1")});
            EXPECT_FALSE(QFileInfo::exists(packagePath(name)));
            // Nothing of the refused reply stays in the partial file.
            EXPECT_EQ(fileBytes(packagePath(name + QStringLiteral(".temp"))), package.left(c.held));
        } else {
            EXPECT_EQ(record.status(kKey), 4);
            EXPECT_EQ(fileBytes(packagePath(name)), c.landed);
        }
    }
}

TEST_F(DownloadManagerTest, aDownloadIsDoneOnlyAtTheOfferedSizeAndDigestAndIsFetchedAgainOtherwise)
{
    const QByteArray package = packageBytes(3000);
    QByteArray corrupt = package;
    corrupt[1234] = char(~corrupt.at(1234));
    enum class Digest { none, sha256, md5 };
    const auto chunked = [](int status, const QByteArray& body, const QByteArray& range = {}) {
        DCStubReply reply = DCStubReply::withStatus(status, body);
        reply.chunked = true;
        if (!range.isNull())
            reply.headers.append({"Content-Range", range});
        return reply;
    };
    const auto rest = [](const QByteArray& body, const QByteArray& range) {
        DCStubReply reply = DCStubReply::withStatus(206, body);
        reply.headers.append({"Content-Range", range});
        return reply;
    };
    DCStubReply noLength;
    noLength.raw = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + package.left(1500);
    noLength.closeAfter = true;
    const struct
    {
        const char* name;
        Digest digest;
        // Bytes the partial file holds before the transfer.
        int held;
        DCStubReply reply;
        bool lands;
        // What the partial file holds after a transfer that did not land.
        QByteArray kept;
    } cases[] = {
        {"the package", Digest::none, 0, DCStubReply::ok(package), true, {}},
        {"the package, by its SHA-256", Digest::sha256, 0, DCStubReply::ok(package), true, {}},
        {"the rest, by its MD5", Digest::md5, 1000, rest(package.mid(1000), "bytes 1000-2999/3000"), true, {}},
        // Cut short: what came stays, and the next transfer resumes after it.
        {"a 206 of the range asked for, its chunked body cut short", Digest::none, 1000,
         chunked(206, package.mid(1000, 500), "bytes 1000-2999/3000"), false, package.left(1500)},
        {"no length, half the offer", Digest::none, 0, noLength, false, package.left(1500)},
        // Heads that cannot bring the offered package are not taken.
        {"Content-Length: 0", Digest::none, 0, DCStubReply::ok(QByteArray()), false, {}},
        {"a Content-Length of 1,500", Digest::none, 0, DCStubReply::ok(package.left(1500)), false, {}},
        {"more than the offer, with its length", Digest::none, 0, DCStubReply::ok(packageBytes(4000)), false, {}},
        {"more than the offer, without a length", Digest::none, 0, chunked(200, packageBytes(4000)), false, {}},
        // The offered size of other bytes goes.
        {"the offered size, another digest", Digest::sha256, 0, DCStubReply::ok(corrupt), false, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("done%1.zip").arg(++n);
        if (c.held > 0)
            writeFile(packagePath(name + QStringLiteral(".temp")), package.left(c.held));
        QVariantMap reply = offer(name, QStringLiteral("3,000 B"));
        QVariantMap intent = reply.value(QStringLiteral("intent")).toList().first().toMap();
        if (c.digest == Digest::sha256)
            intent.insert(QStringLiteral("pkgSha256"),
                          QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex().toUpper());
        if (c.digest == Digest::md5)
            intent.insert(QStringLiteral("pkgMd5"), QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex());
        reply.insert(QStringLiteral("intent"), QVariantList{intent});
        client->getCheckinManager()->setCheckinRespProperties(reply);
        // The case's reply first; then the package as the stand-in serves
        // it, with ranges.
        server.enqueue(c.reply);
        server.serveHandler("/pkg/" + name.toUtf8(), [&package](const DCStubRequest& request) {
            const FakeFotaService::Range range = FakeFotaService::rangeFor(request.header("Range"), package.size());
            DCStubReply answer = DCStubReply::withStatus(range.status, package.mid(range.offset, range.length));
            if (!range.contentRange.isEmpty())
                answer.headers.append({"Content-Range", range.contentRange});
            return answer;
        });

        record.clear();
        record.seed(kKey, 20);
        EXPECT_TRUE(download->process(kKey));
        if (c.lands) {
            EXPECT_EQ(record.status(kKey), 4);
            EXPECT_EQ(fileBytes(packagePath(name)), package);
            EXPECT_FALSE(QFileInfo::exists(packagePath(name + QStringLiteral(".temp"))));
            continue;
        }
        EXPECT_EQ(record.status(kKey), 5);
        EXPECT_EQ(record.reports(), QStringList{QStringLiteral("Download fail:-1")});
        EXPECT_FALSE(QFileInfo::exists(packagePath(name)));
        EXPECT_EQ(fileBytes(packagePath(name + QStringLiteral(".temp"))), c.kept);

        // The next step fetches it again, resuming after what was kept.
        const int requestsBefore = int(server.requests().size());
        record.clear();
        record.seed(kKey, 20);
        EXPECT_TRUE(download->process(kKey));
        EXPECT_EQ(record.status(kKey), 4);
        EXPECT_EQ(fileBytes(packagePath(name)), package);
        EXPECT_EQ(int(server.requests().size()), requestsBefore + 1);
        const QByteArray range = server.requests().last().header("Range");
        EXPECT_EQ(range, c.kept.isEmpty() ? QByteArray() : "bytes=" + QByteArray::number(c.kept.size()) + '-');
    }
}

TEST_F(DownloadManagerTest, aPackageOnDiskCountsAsDownloadedOnlyWhenItIsTheOfferedOne)
{
    const QByteArray package = packageBytes(3000);
    QByteArray corrupt = package;
    corrupt[7] = char(~corrupt.at(7));
    const QByteArray sha256 = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    const struct
    {
        const char* name;
        QByteArray onDisk;
        QByteArray digest;
        bool fetched;
    } cases[] = {
        {"the package", package, sha256, false},
        {"the package, no digest offered", package, {}, false},
        // Left by a run that took a truncated reply for the package.
        {"half of it", package.left(1500), {}, true},
        {"the offered size of other bytes", corrupt, sha256, true},
    };
    server.setDefaultReply(DCStubReply::ok(package));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("disk%1.zip").arg(++n);
        writeFile(packagePath(name), c.onDisk);
        QVariantMap reply = offer(name, QStringLiteral("3,000 B"));
        QVariantMap intent = reply.value(QStringLiteral("intent")).toList().first().toMap();
        if (!c.digest.isEmpty())
            intent.insert(QStringLiteral("pkgSha256"), c.digest);
        reply.insert(QStringLiteral("intent"), QVariantList{intent});
        client->getCheckinManager()->setCheckinRespProperties(reply);
        const int requestsBefore = int(server.requests().size());
        record.clear();
        record.seed(kKey, 20);
        EXPECT_TRUE(download->process(kKey));
        EXPECT_EQ(record.status(kKey), 4);
        EXPECT_EQ(fileBytes(packagePath(name)), package);
        EXPECT_EQ(int(server.requests().size()) - requestsBefore, c.fetched ? 1 : 0);
    }

    // An offer whose digest is no digest fetches nothing.
    QVariantMap reply = offer(QStringLiteral("odd.zip"), QStringLiteral("3,000 B"));
    QVariantMap intent = reply.value(QStringLiteral("intent")).toList().first().toMap();
    intent.insert(QStringLiteral("pkgSha256"), QStringLiteral("not hex"));
    reply.insert(QStringLiteral("intent"), QVariantList{intent});
    client->getCheckinManager()->setCheckinRespProperties(reply);
    const int requestsBefore = int(server.requests().size());
    record.clear();
    record.seed(kKey, 20);
    EXPECT_FALSE(download->process(kKey));
    EXPECT_EQ(record.history(), QList<int>{5});
    ASSERT_TRUE(download->m_lastError());
    EXPECT_EQ(download->m_lastError()->code(), FOTAError::NoUpdate);
    EXPECT_EQ(int(server.requests().size()), requestsBefore);
}

TEST_F(DownloadManagerTest, theSpaceTestRefusesAtThreeTimesTheSizeLessWhatIsThereAndShowsTwice)
{
    const qint64 size = 100 * 1024;
    const qint64 received = 40 * 1024;
    offerPackage(QStringLiteral("space.zip"), QStringLiteral("100 KB"));
    writeFile(packagePath(QStringLiteral("space.zip.temp")), QByteArray(int(received), 'p'));
    server.setDefaultReply(DCStubReply::withStatus(404));
    const struct
    {
        qint64 available;
        bool refused;
    } cases[] = {{3 * size - received, true}, {3 * size - received + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available);
        RecordingDownloadDelegate receiver;
        download->setDelegate(&receiver);
        record.clear();
        record.seed(kKey, 20);
        record.available = c.available;
        const int requestsBefore = int(server.requests().size());
        download->process(kKey);
        EXPECT_EQ(int(server.requests().size()) - requestsBefore, c.refused ? 0 : 1);
        EXPECT_EQ(record.status(kKey), 5);
        if (c.refused) {
            ASSERT_TRUE(download->m_lastError());
            EXPECT_EQ(download->m_lastError()->code(), FOTAError::NoEnoughStorage);
            EXPECT_EQ(download->m_lastError()->userInfo().value(QStringLiteral("STORAGESIZE")).toLongLong(),
                      2 * size - received);
            EXPECT_EQ(receiver.errors, QList<int>{FOTAError::NoEnoughStorage});
        } else {
            EXPECT_TRUE(receiver.errors.isEmpty());
        }
        download->setDelegate(nullptr);
    }
}

TEST_F(DownloadManagerTest, refusalsOfTheServerEndTheStepWithTheirTags)
{
    const struct
    {
        int status;
        int requests;
        const char* report;
    } cases[] = {{471, 11, "Download fail:-2"}, {472, 4, "Download fail:-2"}, {404, 1, "Download fail:-3"},
                 {503, 1, "Download fail:-3"}};
    // Each restart checks the phone in anew at the stub, which offers the
    // package again.
    OBLUserDefaults::setObject(FOTAServiceSettings::checkinHostKey, server.baseURL());
    server.serveHandler("/zeltofotacheckin/rest/checkin", [this](const DCStubRequest&) {
        return DCStubReply::ok(QJsonDocument::fromVariant(offer(QStringLiteral("refused.zip"))).toJson());
    });
    const auto count = [this](const QByteArray& path) {
        int n = 0;
        for (const DCStubRequest& request : server.requests())
            n += request.path == path ? 1 : 0;
        return n;
    };
    int key = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The restart counters are the phone's for the whole run: one phone
        // per case.
        const QString phone = QStringLiteral("SN%1").arg(++key);
        auto checkIn = std::make_shared<WSZeltoCheckIn>();
        // Every value present, as a phone read over its service stores them.
#define FOTA_SET_FIELD(type, name, setter, key) checkIn->setter(QStringLiteral(key));
        WSZELTOCHECKIN_FIELDS(FOTA_SET_FIELD)
#undef FOTA_SET_FIELD
        checkIn->setSoldArea(QStringLiteral("europe"));
        checkIn->setCheckIn_build_serialno(phone);
        checkIn->setIMEI(QStringLiteral("356938035643809"));
        checkIn->setCheckIn_mid(QStringLiteral("M1"));
        ASSERT_TRUE(client->getDeviceManager()->saveCheckInData(checkIn, phone));
        offerPackage(QStringLiteral("refused.zip"));
        server.setDefaultReply(DCStubReply::withStatus(c.status));
        record.clear();
        record.seed(phone, 20);
        const int before = count("/pkg/refused.zip");
        const int checkInsBefore = count("/zeltofotacheckin/rest/checkin");
        DCLogCapture log;
        download->process(phone);
        EXPECT_EQ(count("/pkg/refused.zip") - before, c.requests);
        EXPECT_EQ(count("/zeltofotacheckin/rest/checkin") - checkInsBefore, c.requests - 1);
        EXPECT_EQ(record.status(phone), 5);
        EXPECT_EQ(record.reports(), QStringList{QString::fromLatin1(c.report)});
        EXPECT_EQ(log.count(QStringLiteral("rq: download status code %1").arg(c.status)), c.requests);
        EXPECT_FALSE(QFileInfo::exists(packagePath(QStringLiteral("refused.zip"))));
    }
}

TEST_F(DownloadManagerTest, aPackageNameThatIsNotABareFileNameIsRefused)
{
    for (const char* name : {"../x", "a/b", "a\\b", "..", ""}) {
        SCOPED_TRACE(name);
        offerPackage(QString::fromLatin1(name));
        record.clear();
        record.seed(kKey, 20);
        EXPECT_FALSE(download->process(kKey));
        EXPECT_EQ(record.history(), QList<int>{5});
        ASSERT_TRUE(download->m_lastError());
        EXPECT_EQ(download->m_lastError()->code(), FOTAError::NoUpdate);
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(FOTAClient::workingFolder() + QStringLiteral("/../x")));
    EXPECT_TRUE(download->downloadFiles().isEmpty());
}

TEST_F(DownloadManagerTest, withoutAnOfferOrAStatusToStartFromNothingIsFetched)
{
    record.seed(kKey, 4);
    DCLogCapture log;
    EXPECT_FALSE(download->process(kKey));
    EXPECT_EQ(log.count(QStringLiteral("download process exit becuase invalid status(4).")), 1);
    EXPECT_TRUE(record.history().isEmpty());

    record.seed(kKey, 30);
    client->getCheckinManager()->setCheckinRespProperties({{QStringLiteral("stats_ok"), true}});
    EXPECT_FALSE(download->process(kKey));
    EXPECT_EQ(record.history(), QList<int>{5});
    EXPECT_EQ(download->m_lastError()->code(), FOTAError::NoUpdate);
    EXPECT_TRUE(server.requests().isEmpty());
}
