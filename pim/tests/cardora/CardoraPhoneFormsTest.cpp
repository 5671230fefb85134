// The phone side's list forms on golden answers of a phone (the stub): the
// time list, the full metadata list, the changes since a previous list, the
// extended time list that completes asynchronous adds, and batch reads.
#include "PHIO_Sub_CT.h"

#include "Basilo.h"
#include "DCStubServer.h"
#include "DCTestDevice.h"
#include "QXContactIO.h"
#include "QXUtility.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray document(const QByteArray& root, const QByteArray& content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root
         + " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" + content
         + "</" + root + ">";
}

QByteArray metadata(qint64 id, int version, const char* stamp, int deleted)
{
    return "<contactsMetaData><iDeleted>" + QByteArray::number(deleted) + "</iDeleted><iVersion>"
         + QByteArray::number(version) + "</iVersion><lID>" + QByteArray::number(id) + "</lID><sSync4>" + stamp
         + "</sSync4></contactsMetaData>";
}

class CardoraPhoneForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = std::make_shared<DCTestDevice>(stub.baseURL());
        contacts = phonio::QXContactIO::initWithDevice(device);
        io = PHIO_Sub_CT::initWithDC(contacts.get());
        stub.setDefaultReply(DCStubReply::withStatus(500));
    }

    QList<DCStubRequest> requestsTo(const QByteArray& method) const
    {
        QList<DCStubRequest> found;
        for (const DCStubRequest& request : stub.requests()) {
            if (request.path.endsWith('/' + method))
                found.append(request);
        }
        return found;
    }

    DCStubServer stub;
    std::shared_ptr<DCTestDevice> device;
    std::unique_ptr<phonio::QXContactIO> contacts;
    std::unique_ptr<PHIO_Sub_CT> io;
};

TEST_F(CardoraPhoneForms, timeListLinesWithoutACommaAreSkipped)
{
    stub.serveDocument("ContactsService/getAllContactGroupIDs", document("CollectionOfMyIDLong", ""));
    stub.serveDocument("ContactsService/getLastUpdateTimeOfRawContacts", "42,2024-01-02 03:04:05\n7\n9, ");
    const auto list = io->f_GetEditList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->f_Count(), 2);
    EXPECT_EQ(list->f_GetBackByIndex(0)->nIDPH, 42);
    EXPECT_EQ(list->f_GetBackByIndex(0)->ldtPH,
              QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_EQ(list->f_GetBackByIndex(1)->nIDPH, 9);
}

TEST_F(CardoraPhoneForms, aPhoneThatCannotListIsNoList)
{
    EXPECT_FALSE(io->f_GetEditList());
    EXPECT_FALSE(io->f_IsOK());
}

TEST_F(CardoraPhoneForms, fullMetadataListLeavesDeletedContactsOut)
{
    stub.serveDocument("ContactsService/getMetaDataOfRawContacts",
                       document("CollectionOfPSRawContactMetaData",
                                metadata(3, 2, "2024-01-02 03:04:05", 0) + metadata(8, 1, "2024-01-02 03:04:06", 1)));
    const auto list = io->f_GetEditListOld();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->f_Count(), 1);
    EXPECT_EQ(list->f_GetBackByIndex(0)->nIDPH, 3);
    EXPECT_EQ(list->f_GetBackByIndex(0)->nVerPH, 2);
    EXPECT_EQ(list->f_GetBackByIndex(0)->ldtPH, f_TimeWithSTR(QStringLiteral("2024-01-02 03:04:05")));
}

TEST_F(CardoraPhoneForms, changesSinceAPreviousListUpdateDropAndAdd)
{
    QXBackList previous(3);
    const struct
    {
        qint64 word8;
        qint64 id;
        const char* stamp;
    } rows[] = {{3, 3, "2024-01-01 00:00:00"}, {8, 8, "2024-01-01 00:00:10"}, {5, 5, "2024-01-01 00:00:20"}};
    for (const auto& row : rows) {
        QxBackItem record;
        record.dataTmp[0] = row.word8;
        record.nIDPH = row.id;
        record.ldtPH = f_TimeWithSTR(QLatin1String(row.stamp));
        previous.f_AddItem(&record);
    }
    stub.serveDocument("ContactsService/getMetaDataOfRawContactsEx",
                       document("CollectionOfPSRawContactMetaData",
                                metadata(3, 4, "2024-02-01 00:00:00", 0) + metadata(8, 2, "2024-02-01 00:00:01", 1)
                                    + metadata(11, 1, "2024-02-01 00:00:02", 0)));
    const auto list = io->f_GetEditListX(&previous);
    ASSERT_TRUE(list);
    ASSERT_EQ(requestsTo("getMetaDataOfRawContactsEx").size(), 1);
    EXPECT_TRUE(requestsTo("getMetaDataOfRawContactsEx").first().query.contains("lastUpdateSince=2024-01-01%2000%3A00%3A20"))
        << requestsTo("getMetaDataOfRawContactsEx").first().query.toStdString();
    ASSERT_EQ(list->f_Count(), 3);
    const QList<std::pair<qint64, qint64>> expected{{3, 4}, {5, 0}, {11, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->f_GetBackByIndex(i)->nIDPH, expected.at(i).first);
        EXPECT_EQ(list->f_GetBackByIndex(i)->nVerPH, expected.at(i).second);
    }
    EXPECT_EQ(list->f_GetBackByIndex(0)->ldtPH, f_TimeWithSTR(QStringLiteral("2024-02-01 00:00:00")));

    // Without an answer: the previous list as it was; none without one.
    DCStubServer silent;
    silent.setDefaultReply(DCStubReply::withStatus(500));
    device->moveTo(silent.baseURL());
    const auto copy = io->f_GetEditListX(&previous);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->bytes().mid(QXBackList::headerSize), previous.bytes().mid(QXBackList::headerSize));
    EXPECT_FALSE(io->f_GetEditListX(std::any()));
}

TEST_F(CardoraPhoneForms, extendedTimeListCompletesWaitingRecords)
{
    QXBackList previous(2);
    QStringList guids;
    for (const char* uid : {"p1", "p2"}) {
        QxBackItem record;
        unsigned char guid[16];
        Basilo::getGUID(guid, QLatin1String(uid));
        std::memcpy(record.guidPC(), guid, 16);
        record.ldtPH = -1;
        record.nIDPH = 0;
        previous.f_AddItem(&record);
        guids.append(Basilo::getGUIDString(guid));
    }
    stub.serveDocument("ContactsService/getLastUpdateTimeOfRawContactsEx",
                       ("15,2024-01-02 03:04:05," + guids.at(1) + "\n16,2024-01-02 03:04:06,OTHER\n17,x").toUtf8());
    stub.serveDocument("ContactsService/informSyncedContactIDs", "true");
    bool edited = false;
    const auto list = io->f_ASyncGetEditList(&previous, &edited);
    ASSERT_TRUE(list);
    EXPECT_TRUE(edited);
    EXPECT_EQ(list->f_GetBackByIndex(0)->ldtPH, -1);
    EXPECT_EQ(list->f_GetBackByIndex(1)->nIDPH, 15);
    EXPECT_EQ(list->f_GetBackByIndex(1)->ldtPH, f_TimeWithSTR(QStringLiteral("2024-01-02 03:04:05")));
    ASSERT_EQ(requestsTo("informSyncedContactIDs").size(), 1);

    // Nothing completed: nothing told.
    bool again = true;
    ASSERT_TRUE(io->f_ASyncGetEditList(list.get(), &again));
    EXPECT_FALSE(again);
    EXPECT_EQ(requestsTo("informSyncedContactIDs").size(), 1);
}

TEST_F(CardoraPhoneForms, batchReadsWalkTheListFromItsEndInTwenties)
{
    QXBackList list(25);
    for (qint64 id = 1; id <= 25; ++id) {
        QxBackItem record;
        record.nIDPH = id;
        list.f_AddItem(&record);
    }
    stub.serveDocument("ContactsService/getRawContacts", document("CollectionOfPSRawContact", ""));
    const int cancelled = 1;
    io->f_getBatchData(&list, &cancelled);
    EXPECT_TRUE(requestsTo("getRawContacts").isEmpty());
    const int goOn = 0;
    io->f_getBatchData(&list, &goOn);
    const auto batches = requestsTo("getRawContacts");
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches.at(0).body.count("<longValue>"), 20);
    EXPECT_LT(batches.at(0).body.indexOf("<longValue>25</longValue>"), batches.at(0).body.indexOf("<longValue>6</longValue>"));
    EXPECT_EQ(batches.at(1).body.count("<longValue>"), 5);
    EXPECT_TRUE(batches.at(1).body.contains("<longValue>1</longValue>"));
}

} // namespace
