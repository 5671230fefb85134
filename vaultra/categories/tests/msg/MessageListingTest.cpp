// The phone's text messages listed in parts: reading the reply part by part
// gives exactly the messages reading it whole gives (or fails where that
// fails), and a backup copies each part as it comes, with the listing's
// failure, a repeated id and a cancel handled as for a whole listing; its
// item files hold, byte for byte, the encrypted document of each message's
// element tree.
#include "MessageStoresFixture.h"

#include "BaseSyncAction.h"
#include "CryptKeyStore.h"
#include "DataAES.h"
#include "MessageIO.h"
#include "MessageListParts.h"
#include "MessageSyncMac.h"
#include "MessageSyncPhone.h"
#include "PropertyList.h"
#include "SyncOperationDelegate.h"
#include "WSListItems.h"
#include "WSPresence.h"

#include "WSCollectionOfSMSMessage.h"
#include "WSSMSMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

std::shared_ptr<WSSMSMessage> listedMessage(qint64 id, const QString& body)
{
    auto message = std::make_shared<WSSMSMessage>();
    message->setID(id);
    message->setAddress(QStringLiteral("+4179%1").arg(id));
    message->setDate(1000 + id);
    message->setBody(body);
    for (const int field : {WSSMSMessage::k_ID, WSSMSMessage::kAddress, WSSMSMessage::kDate, WSSMSMessage::kBody})
        WSPresence::flag(*message, field);
    return message;
}

QByteArray listingReply(qint64 count, qint64 repeatedID = 0)
{
    QList<std::shared_ptr<WSSMSMessage>> messages;
    for (qint64 id = 1; id <= count; ++id)
        messages.append(listedMessage(id, QStringLiteral("body %1").arg(id)));
    if (repeatedID > 0)
        messages.append(listedMessage(repeatedID, QStringLiteral("again")));
    WSCollectionOfSMSMessage collection;
    collection.setItems(messages);
    WSPresence::flag(collection, WSCollectionOfSMSMessage::kitems);
    return WSXMLDocument::XMLDataWithRootElement(*collection.toXML(QStringLiteral("SMSMsgs")));
}

QList<qint64> idRange(qint64 first, qint64 last)
{
    QList<qint64> ids;
    for (qint64 id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

QByteArray edited(QByteArray reply, const QList<std::pair<QByteArray, QByteArray>>& edits)
{
    for (const auto& [from, to] : edits) {
        const qsizetype at = reply.indexOf(from);
        if (at >= 0)
            reply.replace(at, from.size(), to);
    }
    return reply;
}

QStringList messageTexts(const QList<std::shared_ptr<WSSMSMessage>>& messages)
{
    QStringList texts;
    for (const auto& message : messages)
        texts << QStringLiteral("%1|%2|%3|%4")
                     .arg(message->ID())
                     .arg(message->Address(), message->Body())
                     .arg(message->Date());
    return texts;
}

class CancellingDelegate : public SyncOperationDelegate
{
public:
    explicit CancellingDelegate(OBLOperation& operation) : m_operation(operation) {}
    bool answers(Method method) const override
    {
        return method == Method::SyncOperationProgress || method == Method::SyncOperationEnd;
    }
    void syncOperationProgress(qint32 percent) override
    {
        if (percent >= 50)
            m_operation.cancel();
    }
    void syncOperationEnd(bool cancelled) override { endedCancelled = cancelled; }

    bool endedCancelled = false;

private:
    OBLOperation& m_operation;
};

} // namespace

class vaultraMessageListing : public MessageStoresTest
{
protected:
    // A backup into the work folder whose operation is cancelled once half
    // the items are copied, the work folder left for the test to look at;
    // whether the transfer ended cancelled, and without failing.
    template <class Stores>
    bool backUpCancelledHalfway(const Stores& stores)
    {
        stores.phone->setIsBackup(true);
        stores.mac->setIsBackup(true);
        stores.mac->resetDevice();
        stores.mac->doStartBackup();
        SyncOperation transfer(stores.phone, stores.mac, true, source, false);
        OBLOperation operation;
        CancellingDelegate delegate(operation);
        transfer.setDelegate(&delegate);
        return transfer.mainFunction(operation) && delegate.endedCancelled && !transfer.failed();
    }
};

TEST_F(vaultraMessageListing, partsGiveWhatTheWholeReplyGives)
{
    const QByteArray plain = listingReply(5);
    const struct
    {
        const char* name;
        QByteArray reply;
        bool cut; // read in parts, not whole
    } replies[] = {
        {"plain", plain, true},
        {"prolog, markup between and after the items, quoted '>', character data",
         edited(plain, {{"<SMSMsgs", "<!-- listed --><?phone x?>\n<SMSMsgs note=\"a>b\" "},
                        {"</item><item", "</item><!-- <item> --><?pi <item>?>\n<item"},
                        {"body 2", "<![CDATA[<item><_ID>9</_ID></item>]]>"},
                        {"body 3", "Gr\xC3\xBC\xC3\x9F" "e &amp; &lt;item&gt;"},
                        {"</SMSMsgs>", "</SMSMsgs >\n<!-- end -->\n"}}),
         true},
        {"no items", "<SMSMsgs xmlns=\"urn:pavex:ruv:webservices\"></SMSMsgs>", true},
        {"an empty root", "<?xml version=\"1.0\"?><SMSMsgs xmlns=\"urn:pavex:ruv:webservices\"/>", true},
        {"a document type", edited(plain, {{"<SMSMsgs", "<!DOCTYPE SMSMsgs>\n<SMSMsgs"}}), false},
        {"an unclosed root", edited(plain, {{"</SMSMsgs>", ""}}), false},
        {"another end tag", edited(plain, {{"</SMSMsgs>", "</Other>"}}), false},
        {"text after the root", plain + "trailing", false},
        {"a broken item", edited(plain, {{"body 4", "&unknown;"}}), true},
        {"not XML", "not a listing", false},
    };
    for (const auto& c : replies) {
        EXPECT_EQ(MessageListParts(c.reply).isCut(), c.cut) << c.name;
        sourceStub.serveDocument("MessageService/getAllSMSMessages", c.reply);
        const auto io = DeviceIO::initWithDevice<MessageIO>(source);
        const auto whole = wsDowncast<WSCollectionOfSMSMessage>(io->getList());
        for (const qsizetype partSize : {1, 2, 1000}) {
            QList<std::shared_ptr<WSSMSMessage>> read;
            qsizetype largestPart = 0;
            const bool listed = io->getListInParts(
                [&](const QList<std::shared_ptr<WSSMSMessage>>& messages, qint64) {
                    read += messages;
                    largestPart = std::max(largestPart, messages.size());
                    return true;
                },
                partSize);
            SCOPED_TRACE(testing::Message() << c.name << ", parts of " << partSize);
            ASSERT_EQ(listed, whole != nullptr);
            if (!whole) {
                EXPECT_TRUE(io->lastError().has_value());
                EXPECT_EQ(io->smsMessages(), nullptr);
                continue;
            }
            EXPECT_EQ(messageTexts(read), messageTexts(wsListItems(whole->items())));
            EXPECT_EQ(messageTexts(wsListItems(io->smsMessages()->items())), messageTexts(read));
            if (c.cut) {
                EXPECT_LE(largestPart, partSize);
            }
        }
    }
}

TEST_F(vaultraMessageListing, aStoppedListingStopsReading)
{
    sourceStub.serveDocument("MessageService/getAllSMSMessages", listingReply(10));
    const auto io = DeviceIO::initWithDevice<MessageIO>(source);
    int parts = 0;
    qint64 total = 0;
    EXPECT_TRUE(io->getListInParts(
        [&](const QList<std::shared_ptr<WSSMSMessage>>&, qint64 items) {
            total = items;
            return ++parts < 2;
        },
        3));
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(total, 10);
    EXPECT_EQ(io->smsMessages(), nullptr);
}

TEST_F(vaultraMessageListing, aBackupCopiesEveryPartAndTheFirstListingOfAnID)
{
    // More than one part; id 7 comes again after the last part's start.
    const qint64 count = MessageIO::partSize * 2 + 10;
    sourceStub.serveDocument("MessageService/getAllSMSMessages", listingReply(count, 7));
    auto stores = storesFor<MessageIO, MessageSyncPhone, MessageSyncMac>(source);
    ASSERT_TRUE(stores.phone->answers(BaseSyncAction::Optional::GetListInParts));
    ASSERT_TRUE(backUp(stores.phone, stores.mac, source));

    const QDir folder(stores.mac->getSyncPath());
    EXPECT_EQ(folder.entryList({QStringLiteral("*.xml")}, QDir::Files).size(), count);
    const auto index = PropertyList::readDictionary(stores.mac->getInfoFile());
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->size(), count);
    EXPECT_EQ(index->value(QStringLiteral("7")).toLongLong(), 1007);
    stores.mac->setIsBackup(false);
    stores.mac->setRestoreUUID(source->deviceUUID());
    stores.mac->resetDevice();
    const auto seventh = wsDowncast<WSSMSMessage>(stores.mac->get(7));
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(seventh->Body(), QStringLiteral("body 7"));
    const auto last = wsDowncast<WSSMSMessage>(stores.mac->get(count));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Body(), QStringLiteral("body %1").arg(count));
}

// The phone's ids, asked for before the listing, let the backup make the item
// files while the listing is read: whatever the ids say (the listing's order,
// the reverse, ids the listing lacks, twice the same, too few), the folder
// ends with one file per listed message holding that message, and nothing
// else; a backup cancelled halfway leaves no file of a message it did not
// write.
TEST_F(vaultraMessageListing, theIDsListedAheadLeaveTheFilesOfTheListedMessagesOnly)
{
    const qint64 count = MessageIO::partSize * 3 + 10;
    QList<qint64> reversed = idRange(1, count);
    std::reverse(reversed.begin(), reversed.end());
    const struct
    {
        const char* name;
        QList<qint64> ahead;
    } cases[] = {
        {"the listing's order", idRange(1, count)},
        {"reversed", reversed},
        {"others and repeats, the last ten missing", idRange(1, count - 10) + QList<qint64>{9001, 3, 9002, 3}},
        {"none", {}},
    };
    const QString key = CryptKeyStore::getCryptKeyByUUID(source->deviceUUID());
    int backups = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sourceStub.serveDocument("MessageService/getAllSMSMessages", listingReply(count));
        sourceStub.serveDocument("MessageService/getAllSMSMessageIDs", idsReply(c.ahead));
        auto stores = storesFor<MessageIO, MessageSyncPhone, MessageSyncMac>(source);
        ASSERT_TRUE(backUp(stores.phone, stores.mac, source));
        EXPECT_EQ(countRequests(sourceStub, "MessageService/getAllSMSMessageIDs"), ++backups);

        const QDir folder(stores.mac->getSyncPath());
        QStringList expected;
        for (qint64 id = 1; id <= count; ++id)
            expected << QStringLiteral("%1.xml").arg(id);
        QStringList found = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
        found.removeOne(QFileInfo(stores.mac->getInfoFile()).fileName());
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
        for (const qint64 id : {qint64(1), qint64(3), count / 2, count - 5, count}) {
            QFile file(stores.mac->getSyncFile(id));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
            const auto root = WSXMLDocument::rootElementWithData(AESDecryptWithPassphrase(file.readAll(), key), nullptr);
            ASSERT_NE(root, nullptr) << id;
            const auto message = WSSMSMessage::initFromXML(*root);
            ASSERT_NE(message, nullptr) << id;
            EXPECT_EQ(message->Body(), QStringLiteral("body %1").arg(id));
        }
    }

    // Cancelled halfway, every id announced: the files left are the
    // messages written, each indexed and whole.
    sourceStub.serveDocument("MessageService/getAllSMSMessages", listingReply(count));
    sourceStub.serveDocument("MessageService/getAllSMSMessageIDs", idsReply(idRange(1, count)));
    auto stores = storesFor<MessageIO, MessageSyncPhone, MessageSyncMac>(source);
    ASSERT_TRUE(backUpCancelledHalfway(stores));
    const SyncList written = stores.mac->tempDictionary();
    EXPECT_LT(written.size(), count);
    const QDir work(stores.mac->folderPath(true));
    const QStringList files = work.entryList({QStringLiteral("*.xml")}, QDir::Files);
    EXPECT_EQ(files.size(), written.size());
    for (const QString& name : std::as_const(files)) {
        EXPECT_TRUE(written.contains(QFileInfo(name).completeBaseName())) << name.toStdString();
        EXPECT_GT(QFileInfo(work.filePath(name)).size(), 0) << name.toStdString();
    }
    stores.mac->doFishBackup(false);
}

TEST_F(vaultraMessageListing, aListingThatFailsAfterItsFirstPartsFailsTheBackup)
{
    const qint64 count = MessageIO::partSize * 2 + 10;
    sourceStub.serveDocument("MessageService/getAllSMSMessages",
                             edited(listingReply(count), {{QByteArray("body ") + QByteArray::number(count),
                                                           "&unknown;"}}));
    auto stores = storesFor<MessageIO, MessageSyncPhone, MessageSyncMac>(source);
    stores.phone->setIsBackup(true);
    stores.mac->setIsBackup(true);
    stores.mac->doStartBackup();
    SyncOperation transfer(stores.phone, stores.mac, true, source, false);
    OBLOperation operation;
    EXPECT_FALSE(transfer.mainFunction(operation));
    EXPECT_TRUE(transfer.failed());
}

TEST_F(vaultraMessageListing, aCancelDuringTheListingEndsTheBackupCancelled)
{
    const qint64 count = MessageIO::partSize * 4;
    sourceStub.serveDocument("MessageService/getAllSMSMessages", listingReply(count));
    auto stores = storesFor<MessageIO, MessageSyncPhone, MessageSyncMac>(source);
    EXPECT_TRUE(backUpCancelledHalfway(stores));
    const qsizetype written =
        QDir(stores.mac->folderPath(true)).entryList({QStringLiteral("*.xml")}, QDir::Files).size();
    EXPECT_GE(written, count / 2);
    EXPECT_LT(written, count);
    stores.mac->doFishBackup(false);
}

TEST_F(vaultraMessageListing, aBackupsItemFilesAreTheBytesOfTheMessagesElementTree)
{
    const QList<QString> bodies = {
        QStringLiteral("plain"),
        QStringLiteral("a < b & c > d \"e\" 'f'"),
        QString::fromUtf8("gr\xc3\xbc\xc3\x9f \xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80"),
        QStringLiteral(""),
        QStringLiteral("tab\tline\ncarriage\r"),
        QStringLiteral("exactly sixteen!"),
    };
    QList<std::shared_ptr<WSSMSMessage>> messages;
    for (qsizetype i = 0; i < bodies.size(); ++i)
        messages.append(listedMessage(i + 1, bodies[i]));
    auto withoutAddress = std::make_shared<WSSMSMessage>();
    withoutAddress->setID(bodies.size() + 1);
    WSPresence::flag(*withoutAddress, WSSMSMessage::k_ID);
    messages.append(withoutAddress);
    WSCollectionOfSMSMessage collection;
    collection.setItems(messages);
    WSPresence::flag(collection, WSCollectionOfSMSMessage::kitems);
    sourceStub.serveDocument("MessageService/getAllSMSMessages",
                             WSXMLDocument::XMLDataWithRootElement(*collection.toXML(QStringLiteral("SMSMsgs"))));
    auto stores = storesFor<MessageIO, MessageSyncPhone, MessageSyncMac>(source);
    ASSERT_TRUE(backUp(stores.phone, stores.mac, source));

    const QString key = CryptKeyStore::getCryptKeyByUUID(source->deviceUUID());
    ASSERT_FALSE(key.isEmpty());
    for (qint64 id = 1; id <= messages.size(); ++id) {
        SCOPED_TRACE(id);
        const WSObjectPtr listed = stores.phone->get(id);
        ASSERT_NE(listed, nullptr);
        QFile file(stores.mac->getSyncFile(id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toHex().toStdString(),
                  AESEncryptWithPassphrase(
                      WSXMLDocument::XMLDataWithRootElement(*listed->toXML(QStringLiteral("WSSMSMessage"))), key)
                      .toHex()
                      .toStdString());
    }
}
