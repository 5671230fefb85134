// The phone side's forms the engine does not call, each on text of the
// form the phone's contact lists have: the edit list since a stamp, the
// extended list with the desktop's marks, prefetch in batches of twenty,
// and the contact folders.
#include "PHIO_Sub_OL.h"
#include "QXUtility.h"

#include "IQXDeivceIO.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSMyIDLong.h"
#include "WSPSContactFolderInfo.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"

#include <gtest/gtest.h>

namespace {

using MetaDataList = QList<std::shared_ptr<WSPSRawContactMetaData>>;

// A contacts IO answering from what the test put in it, recording the
// calls the forms make.
class ScriptedContactsIO : public IQXDeivceIO
{
public:
    std::any getDeviceInfo() override { return {}; }
    QString getDeviceUUID() override { return QStringLiteral("phone"); }
    QXVerInfo* getLastVersion(qint32) override { return nullptr; }
    QXVerInfo* getRecordVersion(qint64) override { return nullptr; }
    std::any getRecord(qint64) override { return {}; }
    std::any addRecord(const std::any&) override { return {}; }
    std::any removeRecord(qint64) override { return {}; }
    std::any editRecord(const std::any&) override { return {}; }
    std::any getList() override { return {}; }
    std::optional<OBLError> getLastError() override { return std::nullopt; }
    void prepareForSyncing() override {}
    QDateTime endSyncing(const std::any&) override { return {}; }
    QString accountType() override { return QStringLiteral("type"); }
    QString accountName() override { return QStringLiteral("vorl"); }
    bool isDeviceReset() override { return false; }
    QString instanceID() override { return {}; }
    bool resetDevice(const std::shared_ptr<DCDevice>&) override { return true; }

    std::any getListNew(const QDateTime& since) override
    {
        sinces.append(since);
        return changes ? std::any(*changes) : std::any();
    }
    QString getTxtListEx(const QDateTime&) override { return extendedText; }
    bool informSyncedContactIDs(const std::any& ids) override
    {
        told.append(std::any_cast<QList<qint64>>(ids));
        return true;
    }
    std::any getBatch(const std::any& ids) override
    {
        QList<qint64> batch;
        QList<std::shared_ptr<WSPSRawContact>> contacts;
        for (const auto& id : std::any_cast<QList<std::shared_ptr<WSMyIDLong>>>(ids)) {
            batch.append(id->longValue());
            auto contact = std::make_shared<WSPSRawContact>();
            auto metadata = std::make_shared<WSPSRawContactMetaData>();
            metadata->setLID(id->longValue());
            contact->setMetadata(metadata);
            contacts.append(contact);
        }
        batches.append(batch);
        auto collection = std::make_shared<WSCollectionOfPSRawContact>();
        collection->setPSRawContacts(contacts);
        return collection;
    }
    std::any getContactFolderInfos() override { return folders; }
    std::any addContactFolderInfo(const std::any& info) override
    {
        announced.append(std::any_cast<std::shared_ptr<WSPSContactFolderInfo>>(info));
        return true;
    }

    std::optional<MetaDataList> changes;
    QList<QDateTime> sinces;
    QString extendedText;
    QList<QList<qint64>> told;
    QList<QList<qint64>> batches;
    QList<std::shared_ptr<WSPSContactFolderInfo>> folders;
    QList<std::shared_ptr<WSPSContactFolderInfo>> announced;
};

std::shared_ptr<WSPSRawContactMetaData> change(qint64 id, const char* stamp, int deleted, int version = 1)
{
    auto row = std::make_shared<WSPSRawContactMetaData>();
    row->setLID(id);
    row->setSSync4(QString::fromLatin1(stamp));
    row->setIDeleted(deleted);
    row->setIVersion(version);
    return row;
}

std::unique_ptr<QXBackList> storedList(const QList<QxBackItem>& records)
{
    auto list = std::make_unique<QXBackList>(records.size());
    for (const QxBackItem& record : records)
        list->f_AddItem(&record);
    return list;
}

QxBackItem pair(qint64 pc, qint64 ph, qint64 ldtPH)
{
    QxBackItem record;
    record.nIDPC = pc;
    record.nIDPH = ph;
    record.ldtPH = ldtPH;
    return record;
}

TEST(PhoneSideDormantFormsTest, EditListSinceTheNewestStamp)
{
    ScriptedContactsIO io;
    PHIO_Sub_OL side(&io);
    const qint64 newest = f_TimeWithSTR(QStringLiteral("2024-05-06 07:08:09"));
    const auto stored = storedList({pair(1, 10, 1000), pair(2, 20, newest), pair(3, 30, 5)});

    // No answer: the stored pairs as they were.
    auto copy = side.f_GetEditListX(stored.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->f_Count(), 3);
    EXPECT_EQ(io.sinces.last().toMSecsSinceEpoch(), newest);

    io.changes = MetaDataList{change(20, "2024-06-01 00:00:00", 0, 7), change(30, "", 1), change(40, "2024-06-02 00:00:00", 0)};
    const auto list = side.f_GetEditListX(stored.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->f_Count(), 3);
    EXPECT_EQ(list->f_GetBackByIndex(0)->nIDPH, 10);
    EXPECT_EQ(list->f_GetBackByIndex(0)->ldtPH, 1000);
    EXPECT_EQ(list->f_GetBackByIndex(1)->nIDPH, 20);
    EXPECT_EQ(list->f_GetBackByIndex(1)->nIDPC, 2);
    EXPECT_EQ(list->f_GetBackByIndex(1)->ldtPH, f_TimeWithSTR(QStringLiteral("2024-06-01 00:00:00")));
    EXPECT_EQ(list->f_GetBackByIndex(1)->nVerPH, 7);
    EXPECT_EQ(list->f_GetBackByIndex(2)->nIDPH, 40);
    EXPECT_EQ(list->f_GetBackByIndex(2)->nIDPC, 0);

    // Without a stored list: since 1970.
    EXPECT_NE(side.f_GetEditListX(static_cast<QXBackList*>(nullptr)), nullptr);
    EXPECT_EQ(io.sinces.last().toMSecsSinceEpoch(), 0);
}

TEST(PhoneSideDormantFormsTest, ExtendedListTakesTheDesktopsMarks)
{
    ScriptedContactsIO io;
    PHIO_Sub_OL side(&io);
    io.extendedText = QStringLiteral("11,2024-01-01 00:00:00,5\n12,2024-01-02 00:00:00\n13,,6\n");
    io.changes = MetaDataList{change(11, "", 0), change(99, "", 1), change(12, "", 0)};
    const auto stored = storedList({pair(5, 0, -1), pair(6, 0, -1), pair(7, 12, 3)});
    bool edited = false;
    const auto list = side.f_ASyncGetEditList(stored.get(), &edited);
    ASSERT_NE(list, nullptr);
    // The line without a time is skipped.
    ASSERT_EQ(list->f_Count(), 2);
    EXPECT_EQ(list->f_GetBackByIndex(0)->nIDPH, 11);
    EXPECT_TRUE(edited);
    EXPECT_EQ(stored->f_GetBackByIndex(0)->nIDPH, 11);
    EXPECT_EQ(stored->f_GetBackByIndex(0)->ldtPH, f_TimeWithSTR(QStringLiteral("2024-01-01 00:00:00")));
    EXPECT_EQ(stored->f_GetBackByIndex(1)->ldtPH, -1);
    // Deleted ids, then the kept ones the stored pairs know.
    EXPECT_EQ(io.told, (QList<QList<qint64>>{{99}, {11, 12}}));
}

TEST(PhoneSideDormantFormsTest, PrefetchInBatchesOfTwentyFromTheLast)
{
    ScriptedContactsIO io;
    PHIO_Sub_OL side(&io);
    QList<QxBackItem> records;
    for (qint64 i = 1; i <= 45; ++i)
        records.append(pair(i, 100 + i, 1));
    const auto stored = storedList(records);
    EXPECT_TRUE(side.f_getBatchData(stored.get(), false));
    ASSERT_EQ(io.batches.size(), 3);
    EXPECT_EQ(io.batches[0].size(), 20);
    EXPECT_EQ(io.batches[0].first(), 145);
    EXPECT_EQ(io.batches[2].size(), 5);
    EXPECT_EQ(io.batches[2].last(), 101);
    // Fetched contacts answer reads without a call.
    EXPECT_TRUE(side.f_Get(120, 0).has_value());
    EXPECT_FALSE(side.f_getBatchData(stored.get(), true));
}

TEST(PhoneSideDormantFormsTest, ContactFoldersFoundOrAnnounced)
{
    ScriptedContactsIO io;
    auto home = std::make_shared<WSPSContactFolderInfo>();
    home->setDisplayName(QStringLiteral("Home"));
    home->setFolderId(4);
    io.folders = {home};
    PHIO_Sub_OL side(&io);
    EXPECT_EQ(side.getContactFolderInfo(QStringLiteral("Home")), home);
    const auto work = side.getContactFolderInfo(QStringLiteral("Work"));
    EXPECT_EQ(work->folderId(), 5);
    EXPECT_EQ(io.announced, QList<std::shared_ptr<WSPSContactFolderInfo>>{work});
    EXPECT_EQ(side.getContactFolderInfo(QStringLiteral("Work")), work);
    EXPECT_EQ(side.getContactFolderInfo(QStringLiteral("Other"))->folderId(), 6);
}

} // namespace
