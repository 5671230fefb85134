// Multimedia messages and the wallpaper between stub phones and the backup
// folder. An MMS restore renames its media parts (the SMIL text follows) and
// uploads each stored content into the part the phone made; part files of
// different messages never share a backup file; a part that does not
// decrypt to its recorded length, or is too large to read, is left out. The
// wallpaper is stored as the phone's bytes and set again on restore; a phone
// without one has nothing to back up, one that cannot be read fails.
#include "MessageStoresFixture.h"

#include "MMSIO.h"
#include "MMSRestoreItem.h"
#include "MMSSyncMac.h"
#include "MMSSyncPhone.h"
#include "WSListItems.h"
#include "WSPresence.h"
#include "WallpaperIO.h"
#include "WallpaperSyncMac.h"
#include "WallpaperSyncPhone.h"

#include "WSCollectionOfLong.h"
#include "WSCollectionOfMMSAddr.h"
#include "WSCollectionOfMMSMessage.h"
#include "WSCollectionOfMMSPart.h"
#include "WSMMSAddr.h"
#include "WSMMSMessage.h"
#include "WSMMSPart.h"
#include "WSUploadPartFileResult.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

std::shared_ptr<WSMMSPart> mmsPart(const QString& type, const QString& data, const QString& cid,
                                   const QString& text = QString())
{
    auto part = std::make_shared<WSMMSPart>();
    part->setCt(type);
    WSPresence::flag(*part, WSMMSPart::kCt);
    if (!data.isEmpty()) {
        part->setData(data);
        WSPresence::flag(*part, WSMMSPart::kData);
    }
    if (!cid.isEmpty()) {
        part->setCid(cid);
        WSPresence::flag(*part, WSMMSPart::kCid);
    }
    if (!text.isEmpty()) {
        part->setText(text);
        WSPresence::flag(*part, WSMMSPart::kText);
    }
    return part;
}

std::shared_ptr<WSMMSMessage> mmsMessage(const QString& id, const QString& date,
                                         const QList<std::shared_ptr<WSMMSPart>>& parts)
{
    auto message = std::make_shared<WSMMSMessage>();
    message->setID(id);
    message->setDate(date);
    message->setRead(QStringLiteral("1"));
    message->setSub(QStringLiteral("0"));
    for (const int field : {WSMMSMessage::k_ID, WSMMSMessage::kDate, WSMMSMessage::kRead, WSMMSMessage::kSub})
        WSPresence::flag(*message, field);
    auto address = std::make_shared<WSMMSAddr>();
    address->setAddress(QStringLiteral("+33 1"));
    address->setType(QStringLiteral("137"));
    WSPresence::flag(*address, WSMMSAddr::kAddress);
    WSPresence::flag(*address, WSMMSAddr::kType);
    auto addresses = std::make_shared<WSCollectionOfMMSAddr>();
    addresses->setMMSAddrs(QList<std::shared_ptr<WSMMSAddr>>{address});
    WSPresence::flag(*addresses, WSCollectionOfMMSAddr::kMMSAddrs);
    message->setMmsaddrs(addresses);
    WSPresence::flag(*message, WSMMSMessage::kMmsaddrs);
    auto collection = std::make_shared<WSCollectionOfMMSPart>();
    collection->setMMSParts(parts);
    WSPresence::flag(*collection, WSCollectionOfMMSPart::kMMSParts);
    message->setMmsparts(collection);
    WSPresence::flag(*message, WSMMSMessage::kMmsparts);
    return message;
}

// Binary content whose length needs the cipher's fill.
QByteArray partContent(char seed, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

} // namespace

class vaultraMMSWallpaperCategory : public MessageStoresTest
{
protected:
    // The source phone: two messages whose image parts share a file name.
    void serveSourceMessages()
    {
        const QString smil = QStringLiteral("<par><img src=\"cid:IMG_1.jpg\"/><text src=\"cid:note\"/></par>");
        first = mmsMessage(QStringLiteral("1"), QStringLiteral("1700000000"),
                           {mmsPart(QStringLiteral("application/smil"), {}, QStringLiteral("<smil>"), smil),
                            mmsPart(QStringLiteral("image/jpeg"), QStringLiteral("/data/mms/a/IMG_1.jpg"),
                                    QStringLiteral("<IMG_1.jpg>")),
                            mmsPart(QStringLiteral("text/plain"), QStringLiteral("/data/mms/a/note"),
                                    QStringLiteral("<note>")),
                            mmsPart(QStringLiteral("text/x-vCard"), QStringLiteral("/data/mms/a/card.vcf"),
                                    QStringLiteral("<card.vcf>"))});
        second = mmsMessage(QStringLiteral("2"), QStringLiteral("1700000100"),
                            {mmsPart(QStringLiteral("image/jpeg"), QStringLiteral("/data/mms/b/IMG_1.jpg"),
                                     QStringLiteral("<IMG_1.jpg>"))});
        files = {{QStringLiteral("/data/mms/a/IMG_1.jpg"), partContent('a', 1001)},
                 {QStringLiteral("/data/mms/a/note"), partContent('n', 37)},
                 {QStringLiteral("/data/mms/a/card.vcf"), partContent('c', 64)},
                 {QStringLiteral("/data/mms/b/IMG_1.jpg"), partContent('b', 517)}};
        sourceStub.serveDocument("MessageService/getAllMMSMessageIDs", idsReply({1, 2}));
        sourceStub.serveHandler("MessageService/getMMSMessage", [this](const DCStubRequest& request) {
            const QString id = queryValue(request, QStringLiteral("id"));
            const auto& message = id == QLatin1String("1") ? first : second;
            return DCStubReply::ok(replyOf(*message, QStringLiteral("MMSMessage")));
        });
        sourceStub.serveHandler("FileService/read", [this](const DCStubRequest& request) {
            const QString path = queryValue(request, QStringLiteral("path"));
            return files.contains(path) ? DCStubReply::ok(files.value(path)) : DCStubReply::withStatus(404);
        });
    }

    // The target phone: no MMS; an added message comes back with part ids
    // 100, 101, ... in the order sent; uploads are recorded by part id, and
    // the first upload to a vCard part is refused.
    void serveTarget()
    {
        targetStub.serveDocument("MessageService/getAllMMSMessageIDs", idsReply({}));
        targetStub.serveHandler("MessageService/addMMSMessages", [this](const DCStubRequest& request) {
            const std::scoped_lock held(lock);
            const auto body = requestOf<WSCollectionOfMMSMessage>(request);
            if (!body || !body->items() || body->items()->isEmpty())
                return DCStubReply::withStatus(500);
            auto sent = body->items()->first();
            sentMessages.append(sent);
            for (const auto& part : wsListItems(sent->Mmsparts()->MMSParts())) {
                part->setID(QString::number(nextPartID++));
                WSPresence::flag(*part, WSMMSPart::k_ID);
                partTypes.insert(part->ID().toLongLong(), part->Ct());
            }
            return DCStubReply::ok(replyOf(*body, QStringLiteral("MMSMsgs")));
        });
        targetStub.serveHandler("MessageService/uploadFileToAppParts", [this](const DCStubRequest& request) {
            const std::scoped_lock held(lock);
            const qint64 partID = request.header("X-Pavex-Part-ID").toLongLong();
            if (partTypes.value(partID) == QLatin1String("text/x-vCard") && !refusedCard) {
                refusedCard = true;
                return DCStubReply::withStatus(500);
            }
            uploads.insert(partID, request.body);
            WSUploadPartFileResult result;
            result.setContent(QStringLiteral("1"));
            WSPresence::flag(result, WSUploadPartFileResult::kcontent);
            return DCStubReply::ok(replyOf(result, QStringLiteral("UploadPartFileResult")));
        });
    }

    std::shared_ptr<WSMMSMessage> first;
    std::shared_ptr<WSMMSMessage> second;
    QHash<QString, QByteArray> files;

    std::mutex lock;
    QList<std::shared_ptr<WSMMSMessage>> sentMessages;
    QHash<qint64, QString> partTypes;
    QHash<qint64, QByteArray> uploads;
    qint64 nextPartID = 100;
    bool refusedCard = false;
};

TEST_F(vaultraMMSWallpaperCategory, mmsPartsComeBackIntoTheNewPartsOfTheirOwnMessage)
{
    serveSourceMessages();
    auto backup = storesFor<MMSIO, MMSSyncPhone, MMSSyncMac>(source);
    ASSERT_TRUE(backUp(backup.phone, backup.mac, source));
    const QString parts = backup.mac->getMessagePartsPath(false);
    for (const char* stored : {"1/IMG_1.jpg", "1/note", "1/card.vcf", "2/IMG_1.jpg"})
        EXPECT_TRUE(QFileInfo(parts + QLatin1Char('/') + QLatin1String(stored)).isFile()) << stored;

    serveTarget();
    auto restoring = storesFor<MMSIO, MMSSyncPhone, MMSSyncMac>(target);
    ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
    ASSERT_EQ(sentMessages.size(), 2);

    // Sent in the backup's order of ids: message 1 first.
    std::sort(sentMessages.begin(), sentMessages.end(),
              [](const auto& a, const auto& b) { return a->Date() < b->Date(); });
    const auto sentParts = *sentMessages[0]->Mmsparts()->MMSParts();
    ASSERT_EQ(sentParts.size(), 4);
    EXPECT_EQ(sentParts[0]->Text(),
              QStringLiteral("<par><img src=\"cid:IMG_1_New.jpg\"/><text src=\"cid:note_New\"/></par>"));
    EXPECT_EQ(sentParts[1]->Cid(), QStringLiteral("<IMG_1_New.jpg>"));
    EXPECT_EQ(sentParts[2]->Cid(), QStringLiteral("<note_New>"));
    EXPECT_EQ(sentParts[3]->Cid(), QStringLiteral("<card.vcf>"));
    for (const auto& part : sentParts)
        EXPECT_FALSE(WSPresence::has(*part, WSMMSPart::kData));
    EXPECT_FALSE(WSPresence::has(*sentMessages[0], WSMMSMessage::kSub)) << "a value of 0 is not sent";
    EXPECT_FALSE(WSPresence::has(*sentMessages[0], WSMMSMessage::k_ID));

    const qint64 firstImage = sentParts[1]->ID().toLongLong();
    const qint64 card = sentParts[3]->ID().toLongLong();
    const qint64 secondImage = (*sentMessages[1]->Mmsparts()->MMSParts())[0]->ID().toLongLong();
    EXPECT_EQ(uploads.value(firstImage), files.value(QStringLiteral("/data/mms/a/IMG_1.jpg")));
    EXPECT_EQ(uploads.value(secondImage), files.value(QStringLiteral("/data/mms/b/IMG_1.jpg")));
    // The card's first upload (the image) was refused; the next content went in.
    EXPECT_EQ(uploads.value(card), files.value(QStringLiteral("/data/mms/a/note")));
    EXPECT_FALSE(uploads.contains(sentParts[2]->ID().toLongLong())) << "a plain text part gets no upload";
    EXPECT_EQ(uploads.size(), 3);

    // A backup whose part files lie directly in "Parts" (no length recorded)
    // still gives its content back, with the cipher's fill.
    ASSERT_TRUE(QFile::rename(parts + QStringLiteral("/2/IMG_1.jpg"), parts + QStringLiteral("/IMG_1.jpg")));
    sentMessages.clear();
    uploads.clear();
    ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
    const QByteArray secondContent = files.value(QStringLiteral("/data/mms/b/IMG_1.jpg"));
    const QByteArray legacy = uploads.value(nextPartID - 1);
    EXPECT_EQ(legacy.size(), (secondContent.size() + 15) / 16 * 16);
    EXPECT_TRUE(legacy.startsWith(secondContent));
    ASSERT_TRUE(QFile::rename(parts + QStringLiteral("/IMG_1.jpg"), parts + QStringLiteral("/2/IMG_1.jpg")));

    // A part file that does not decrypt to its recorded length is skipped;
    // its message is still restored.
    QFile damaged(parts + QStringLiteral("/2/IMG_1.jpg"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.resize(damaged.size() - 16);
    damaged.close();
    sentMessages.clear();
    uploads.clear();
    ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
    EXPECT_EQ(sentMessages.size(), 2);
    EXPECT_FALSE(uploads.contains(nextPartID - 1));
    EXPECT_EQ(uploads.size(), 2);
}

TEST_F(vaultraMMSWallpaperCategory, mmsNamesAndMatching)
{
    const struct
    {
        const char* path;
        const char* renamed;
    } names[] = {{"/data/mms/IMG_1.jpg", "IMG_1_New.jpg"}, {"/data/mms/note", "note_New"}, {"a.b.c", "a.b_New.c"}};
    for (const auto& name : names)
        EXPECT_EQ(MMSSyncPhone::getNewFilePathName(QLatin1String(name.path)), QLatin1String(name.renamed));

    MMSSyncMac mac(nullptr);
    auto backedUp = std::make_shared<MMSRestoreItem>();
    backedUp->message = mmsMessage(QStringLiteral("1"), QStringLiteral("5"), {});
    auto twoAddresses = [](const QString& date, bool swapped) {
        auto message = mmsMessage(QStringLiteral("9"), date, {});
        auto other = std::make_shared<WSMMSAddr>();
        other->setAddress(QStringLiteral("+44"));
        other->setType(QStringLiteral("151"));
        auto list = *message->Mmsaddrs()->MMSAddrs();
        if (swapped)
            list.prepend(other);
        else
            list.append(other);
        message->Mmsaddrs()->setMMSAddrs(list);
        return message;
    };
    backedUp->message = twoAddresses(QStringLiteral("5"), false);
    EXPECT_TRUE(mac.same(wsUpcast(backedUp), wsUpcast(twoAddresses(QStringLiteral("5"), true))));
    EXPECT_FALSE(mac.same(wsUpcast(backedUp), wsUpcast(twoAddresses(QStringLiteral("6"), true))));
    auto noAddresses = mmsMessage(QStringLiteral("9"), QStringLiteral("5"), {});
    noAddresses->setMmsaddrs(nullptr);
    EXPECT_FALSE(mac.same(wsUpcast(backedUp), wsUpcast(noAddresses)));
}

TEST_F(vaultraMMSWallpaperCategory, aPartOverTheLimitIsNotRead)
{
    sourceStub.serveHandler("FileService/read", [](const DCStubRequest&) {
        return DCStubReply::ok(QByteArray(MMSIO::partSizeLimit + 1, 'x'));
    });
    auto io = DeviceIO::initWithDevice<MMSIO>(source);
    EXPECT_FALSE(io->downloadPart(QStringLiteral("/data/mms/big.mp4")));
    // Read from the stub's record, not from the handler's thread: a reply
    // the client gave up on leaves nothing that orders the two.
    const QList<DCStubRequest> requests = sourceStub.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(queryValue(requests.last(), QStringLiteral("limit")).toLongLong(), MMSIO::partSizeLimit + 1);
}

TEST_F(vaultraMMSWallpaperCategory, wallpaperIsStoredAsThePhonesBytesAndSetAgain)
{
    const QByteArray image = partContent('\x89', 3001);
    sourceStub.serveDocument("DiverseService/getWallpaper", image);
    auto backup = storesFor<WallpaperIO, WallpaperSyncPhone, WallpaperSyncMac>(source);
    EXPECT_EQ(backup.mac->restoreFileCount(QStringLiteral("MSG-SOURCE")), 0);
    ASSERT_TRUE(backUp(backup.phone, backup.mac, source));
    QFile stored(backup.mac->getSyncPath() + QStringLiteral("/0.xml"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), image);

    std::mutex held;
    QList<QByteArray> set;
    targetStub.serveHandler("DiverseService/setWallpaper", [&](const DCStubRequest& request) {
        const std::scoped_lock guard(held);
        set.append(request.body);
        return DCStubReply::ok("true");
    });
    auto restoring = storesFor<WallpaperIO, WallpaperSyncPhone, WallpaperSyncMac>(target);
    EXPECT_EQ(restoring.mac->restoreFileCount(QStringLiteral("MSG-SOURCE")), 1);
    EXPECT_EQ(restoring.mac->restoreFileCount(QStringLiteral("NO-SUCH-BACKUP")), 0);
    ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
    EXPECT_EQ(set, QList<QByteArray>{image});
    EXPECT_EQ(countRequests(targetStub, "/getWallpaper"), 0);
}

TEST_F(vaultraMMSWallpaperCategory, aPhoneWithoutAWallpaperHasNothingToBackUpAndAnUnreadOneFails)
{
    struct Case
    {
        const char* name;
        DCStubReply reply;
        bool backedUp;
    };
    const Case cases[] = {
        {"no wallpaper: an empty image", DCStubReply::ok(QByteArray()), true},
        {"the phone could not be read", DCStubReply::withStatus(500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sourceStub.serveHandler("DiverseService/getWallpaper", [&](const DCStubRequest&) { return c.reply; });
        auto backup = storesFor<WallpaperIO, WallpaperSyncPhone, WallpaperSyncMac>(source);
        EXPECT_EQ(backUp(backup.phone, backup.mac, source), c.backedUp);
        EXPECT_FALSE(QFileInfo::exists(backup.mac->getSyncPath() + QStringLiteral("/0.xml")));
        EXPECT_EQ(backup.mac->restoreFileCount(QStringLiteral("MSG-SOURCE")), 0);
    }
}
