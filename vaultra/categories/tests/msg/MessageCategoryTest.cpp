// Text messages and the call log between stub phones and the backup folder:
// a restore adds in batches of 20 what the phone lacks (same address or
// number and date counts as present), sends only the fields the copy rule
// carries, picks the SIM fields by the dual-SIM flags, and asks the phone to
// link its calls to its contacts once after every restore.
#include "MessageStoresFixture.h"

#include "CalllogIO.h"
#include "CalllogSyncMac.h"
#include "CalllogSyncPhone.h"
#include "DeviceInfo.h"
#include "PropertyList.h"
#include "SyncDirectory.h"
#include "MessageIO.h"
#include "MessageSyncMac.h"
#include "MessageSyncPhone.h"
#include "WSListItems.h"
#include "WSPresence.h"

#include "WSArrayOfCallLogRecord.h"
#include "WSArrayOflong.h"
#include "WSCallLogRecord.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSLongArray.h"
#include "WSSMSMessage.h"

#include <QDir>

#include <mutex>

namespace {

std::shared_ptr<WSSMSMessage> textMessage(qint64 id, const QString& address, qint64 date)
{
    auto message = std::make_shared<WSSMSMessage>();
    message->setID(id);
    message->setAddress(address);
    message->setDate(date);
    message->setBody(QStringLiteral("body %1").arg(id));
    message->setType(1);
    message->setRead(true);
    message->setSeen(true);
    for (const int field : {WSSMSMessage::k_ID, WSSMSMessage::kAddress, WSSMSMessage::kDate, WSSMSMessage::kBody,
                            WSSMSMessage::kType, WSSMSMessage::kRead, WSSMSMessage::kSeen})
        WSPresence::flag(*message, field);
    return message;
}

QByteArray textMessagesReply(const QList<std::shared_ptr<WSSMSMessage>>& messages)
{
    WSCollectionOfSMSMessage collection;
    collection.setItems(messages);
    WSPresence::flag(collection, WSCollectionOfSMSMessage::kitems);
    return WSXMLDocument::XMLDataWithRootElement(*collection.toXML(QStringLiteral("SMSMsgs")));
}

std::shared_ptr<WSCallLogRecord> call(qint64 id, const QString& number, qint64 date)
{
    auto record = std::make_shared<WSCallLogRecord>();
    record->set_ID(id);
    record->setDate(date);
    record->setType(2);
    WSPresence::flag(*record, WSCallLogRecord::k_ID);
    WSPresence::flag(*record, WSCallLogRecord::kDate);
    WSPresence::flag(*record, WSCallLogRecord::kType);
    if (!number.isNull()) {
        record->setNumber(number);
        WSPresence::flag(*record, WSCallLogRecord::kNumber);
    }
    return record;
}

QByteArray callsReply(const QList<std::shared_ptr<WSCallLogRecord>>& calls)
{
    WSArrayOfCallLogRecord array;
    array.setCallLogRecords(calls);
    WSPresence::flag(array, WSArrayOfCallLogRecord::kCallLogRecords);
    return WSXMLDocument::XMLDataWithRootElement(*array.toXML(QStringLiteral("CallLogCalls")));
}

} // namespace

class vaultraMessageCategory : public MessageStoresTest
{};

TEST_F(vaultraMessageCategory, restoresInBatchesOfTwentyWhatThePhoneLacks)
{
    QList<std::shared_ptr<WSSMSMessage>> onSource;
    for (qint64 id = 1; id <= 45; ++id)
        onSource.append(textMessage(id, QStringLiteral("+100%1").arg(id), 1000 + id));
    onSource.first()->setSubject(QStringLiteral("Hello"));
    WSPresence::flag(*onSource.first(), WSSMSMessage::kSubject);
    onSource.first()->setGid(7);
    WSPresence::flag(*onSource.first(), WSSMSMessage::kGid);
    sourceStub.serveDocument("MessageService/getAllSMSMessages", textMessagesReply(onSource));

    auto backup = storesFor<MessageIO, MessageSyncPhone, MessageSyncMac>(source);
    ASSERT_TRUE(backUp(backup.phone, backup.mac, source));
    const QDir folder(backup.mac->getSyncPath());
    EXPECT_EQ(folder.entryList({QStringLiteral("*.xml")}, QDir::Files).size(), 45);

    std::mutex lock;
    QList<std::shared_ptr<WSCollectionOfSMSMessage>> batches;
    QList<std::shared_ptr<WSSMSMessage>> onTarget;
    targetStub.serveHandler("MessageService/getAllSMSMessages", [&](const DCStubRequest&) {
        const std::scoped_lock held(lock);
        return DCStubReply::ok(textMessagesReply(onTarget));
    });
    targetStub.serveHandler("MessageService/addSMSMessages", [&](const DCStubRequest& request) {
        const std::scoped_lock held(lock);
        batches.append(requestOf<WSCollectionOfSMSMessage>(request));
        WSCollectionOfLong ids;
        ids.setItems(QList<qint64>{1});
        WSPresence::flag(ids, WSCollectionOfLong::kitems);
        return DCStubReply::ok(replyOf(ids, QStringLiteral("CollectionOfLong")));
    });

    const auto batchSizes = [&] {
        QList<qsizetype> sizes;
        for (const auto& batch : std::as_const(batches))
            sizes.append(batch && batch->items() ? batch->items()->size() : -1);
        return sizes;
    };

    auto restoring = storesFor<MessageIO, MessageSyncPhone, MessageSyncMac>(target);
    ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
    EXPECT_EQ(batchSizes(), (QList<qsizetype>{20, 20, 5}));
    int subjects = 0;
    int groups = 0;
    for (const auto& batch : std::as_const(batches)) {
        for (const auto& sent : wsListItems(batch->items())) {
            EXPECT_FALSE(WSPresence::has(*sent, WSSMSMessage::k_ID));
            EXPECT_FALSE(WSPresence::has(*sent, WSSMSMessage::kSim_slot));
            EXPECT_TRUE(WSPresence::has(*sent, WSSMSMessage::kSeen));
            subjects += WSPresence::has(*sent, WSSMSMessage::kSubject) ? 1 : 0;
            groups += WSPresence::has(*sent, WSSMSMessage::kGid) ? 1 : 0;
        }
    }
    EXPECT_EQ(subjects, 1);
    EXPECT_EQ(groups, 1);

    // The phone holds message 2's address and date under another text: it
    // is present and not added again.
    batches.clear();
    auto present = textMessage(900, QStringLiteral("+1002"), 1002);
    present->setBody(QStringLiteral("another text"));
    onTarget = {present};
    ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
    EXPECT_EQ(batchSizes(), (QList<qsizetype>{20, 20, 4}));
    for (const auto& batch : std::as_const(batches)) {
        for (const auto& sent : wsListItems(batch->items()))
            EXPECT_NE(sent->Address(), QStringLiteral("+1002"));
    }
}

TEST_F(vaultraMessageCategory, simSlotTravelsOnlyBetweenDualSIMPhones)
{
    auto message = textMessage(5, QStringLiteral("+1"), 1);
    message->setSim_slot(1);
    WSPresence::flag(*message, WSSMSMessage::kSim_slot);
    struct Case
    {
        bool backupDual;
        bool phoneDual;
        bool sent;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, false},
                          Case{true, true, true}}) {
        MessageSyncPhone store(nullptr);
        store.setIsDualSIMBackup(c.backupDual);
        store.setIsDualSIMPhone(c.phoneDual);
        const auto sent = store.newWSSMSMessage(*message, -1);
        EXPECT_EQ(WSPresence::has(*sent, WSSMSMessage::kSim_slot), c.sent) << c.backupDual << c.phoneDual;
        EXPECT_EQ(sent->Sim_slot(), c.sent ? 1 : 0);
    }
}

TEST_F(vaultraMessageCategory, phoneTypeFollowsTheDualSIMTable)
{
    struct Case
    {
        bool backupDual;
        bool phoneDual;
        QString backedUp;
        QString sent;
    };
    const QList<Case> cases = {
        {false, false, "5", "0"}, {false, true, "5", "10"}, {true, true, "5", "11"}, {true, true, "11", "11"},
        {true, true, "2", "10"},  {true, false, "5", "0"},  {false, false, "11", "0"},
    };
    for (const Case& c : cases) {
        auto record = call(3, QStringLiteral("+1"), 1);
        record->setPhoneType(c.backedUp);
        CalllogSyncPhone store(nullptr);
        store.setIsDualSIMBackup(c.backupDual);
        store.setIsDualSIMPhone(c.phoneDual);
        const auto sent = store.newWSCallLogRecord(*record, -1);
        EXPECT_EQ(sent->PhoneType(), c.sent) << c.backupDual << c.phoneDual << qPrintable(c.backedUp);
        EXPECT_TRUE(WSPresence::has(*sent, WSCallLogRecord::kPhoneType));
        EXPECT_TRUE(WSPresence::has(*sent, WSCallLogRecord::kName));
        EXPECT_FALSE(WSPresence::has(*sent, WSCallLogRecord::k_ID));
    }
}

TEST_F(vaultraMessageCategory, sameNumberOrAddressAndDateIsTheSameItem)
{
    CalllogSyncMac calls(nullptr);
    MessageSyncMac messages(nullptr);
    struct Case
    {
        QString backedUp;
        QString onPhone;
        qint64 phoneDate;
        bool same;
    };
    for (const Case& c : {Case{"+1", "+1", 10, true}, Case{"+1", "+2", 10, false}, Case{"+1", "+1", 11, false},
                          Case{QString(), QString(), 10, false}}) {
        EXPECT_EQ(calls.same(wsUpcast(call(1, c.backedUp, 10)), wsUpcast(call(2, c.onPhone, c.phoneDate))), c.same)
            << qPrintable(c.backedUp) << qPrintable(c.onPhone);
        auto backedUp = textMessage(1, c.backedUp, 10);
        auto onPhone = textMessage(2, c.onPhone, c.phoneDate);
        if (c.backedUp.isNull()) {
            backedUp = std::make_shared<WSSMSMessage>();
            onPhone = std::make_shared<WSSMSMessage>();
            onPhone->setDate(c.phoneDate);
            backedUp->setDate(10);
        }
        EXPECT_EQ(messages.same(wsUpcast(backedUp), wsUpcast(onPhone)), c.same);
    }
}

TEST_F(vaultraMessageCategory, askForContactLinksOnceAfterEveryRestoreAndNeverAfterABackup)
{
    const QList<std::shared_ptr<WSCallLogRecord>> calls = {call(1, QStringLiteral("+1"), 100),
                                                           call(2, QStringLiteral("+2"), 200), call(3, {}, 300)};
    sourceStub.serveDocument("CalllogService/getAllCalls", callsReply(calls));
    sourceStub.serveDocument("CalllogService/updateCallLogRawContactIds", "true");
    auto backup = storesFor<CalllogIO, CalllogSyncPhone, CalllogSyncMac>(source);
    ASSERT_TRUE(backUp(backup.phone, backup.mac, source));
    EXPECT_EQ(countRequests(sourceStub, "/updateCallLogRawContactIds"), 0);

    std::mutex lock;
    QList<std::shared_ptr<WSCallLogRecord>> added;
    QList<std::shared_ptr<WSCallLogRecord>> onTarget;
    targetStub.serveHandler("CalllogService/getAllCalls", [&](const DCStubRequest&) {
        const std::scoped_lock held(lock);
        return DCStubReply::ok(callsReply(onTarget));
    });
    targetStub.serveHandler("CalllogService/addAtMost300Calls", [&](const DCStubRequest& request) {
        const std::scoped_lock held(lock);
        const auto body = requestOf<WSArrayOfCallLogRecord>(request);
        if (body && body->CallLogRecords())
            added += *body->CallLogRecords();
        WSLongArray ids;
        return DCStubReply::ok(replyOf(ids, QStringLiteral("LongArray")));
    });
    // The phone's service may not know the request: it is not found, and ignored.
    targetStub.serveHandler("CalllogService/updateCallLogRawContactIds",
                            [](const DCStubRequest&) { return DCStubReply::withStatus(404); });

    auto restoring = storesFor<CalllogIO, CalllogSyncPhone, CalllogSyncMac>(target);
    ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
    EXPECT_EQ(added.size(), 3);
    EXPECT_EQ(countRequests(targetStub, "/updateCallLogRawContactIds"), 1);

    // Everything present but the call without a number, which never matches.
    added.clear();
    onTarget = {call(7, QStringLiteral("+1"), 100), call(8, QStringLiteral("+2"), 200), call(9, {}, 300)};
    ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->Date(), 300);
    EXPECT_EQ(countRequests(targetStub, "/updateCallLogRawContactIds"), 2);

    // Nothing to add at all.
    targetStub.serveHandler("CalllogService/addAtMost300Calls",
                            [](const DCStubRequest&) { return DCStubReply::withStatus(500); });
    sourceStub.serveDocument("CalllogService/getAllCalls", callsReply(calls.mid(0, 2)));
    ASSERT_TRUE(backUp(backup.phone, backup.mac, source));
    added.clear();
    ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(countRequests(targetStub, "/addAtMost300Calls"), 2);
    EXPECT_EQ(countRequests(targetStub, "/updateCallLogRawContactIds"), 3);
    EXPECT_EQ(countRequests(sourceStub, "/updateCallLogRawContactIds"), 0);
}

TEST_F(vaultraMessageCategory, dualSIMFlagsComeFromTheBackupsRecordAndThePhonesSIMCount)
{
    auto record = call(1, QStringLiteral("+1"), 100);
    record->setPhoneType(QStringLiteral("5"));
    WSPresence::flag(*record, WSCallLogRecord::kPhoneType);
    sourceStub.serveDocument("CalllogService/getAllCalls", callsReply({record}));
    auto backup = storesFor<CalllogIO, CalllogSyncPhone, CalllogSyncMac>(source);
    ASSERT_TRUE(backUp(backup.phone, backup.mac, source));

    std::mutex lock;
    QStringList sentTypes;
    targetStub.serveDocument("CalllogService/getAllCalls", callsReply({}));
    targetStub.serveHandler("CalllogService/addAtMost300Calls", [&](const DCStubRequest& request) {
        const std::scoped_lock held(lock);
        const auto body = requestOf<WSArrayOfCallLogRecord>(request);
        for (const auto& sent : wsListItems(body ? body->CallLogRecords() : std::nullopt))
            sentTypes << sent->PhoneType();
        WSLongArray ids;
        return DCStubReply::ok(replyOf(ids, QStringLiteral("LongArray")));
    });
    const QString record1 = SyncDirectory::syncUUIDDirectory(QStringLiteral("MSG-SOURCE")) + QStringLiteral("/") +
                            DeviceInfo::fileName;
    struct Case
    {
        bool backupDual;
        int phoneSIMs;
        QString sent;
    };
    for (const Case& c : {Case{true, 2, "11"}, Case{false, 2, "10"}, Case{true, 1, "0"}}) {
        ASSERT_TRUE(PropertyList::write(record1, QVariantMap{{QStringLiteral("isDualSIM"), c.backupDual}}));
        targetStub.serveDocument("PlatformService/getNumOfSimCard",
                                 QByteArray("<NumOfSimCard xmlns=\"urn:pavex:ruv:webservices\">") +
                                     QByteArray::number(c.phoneSIMs) + "</NumOfSimCard>");
        sentTypes.clear();
        auto restoring = storesFor<CalllogIO, CalllogSyncPhone, CalllogSyncMac>(target);
        ASSERT_TRUE(restore(restoring.phone, restoring.mac, target, QStringLiteral("MSG-SOURCE")));
        EXPECT_EQ(sentTypes, QStringList{c.sent}) << c.backupDual << c.phoneSIMs;
    }
}
