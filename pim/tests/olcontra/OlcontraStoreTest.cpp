// The Outlook store over the stand-in: both list reads, an empty book, a
// failed read, the one quit and retry after a failure, writes that report
// failure, the name search and the first sync's matching.
#include "ContactFixtures.h"
#include "OBLTemporaryHome.h"
#include "OutlookStandIn.h"
#include "OutlookStore.h"
#include "PCIO_Sub_OL.h"
#include "QXUtility.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace olcontra_test;

namespace {

class OlcontraStoreTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        path = homePath() + QStringLiteral("/Outlook/Outlook.sqlite");
        OutlookStore::setDatabasePath(path);
        ASSERT_TRUE(OutlookStore(path, true).isOpen());
        OutlookStandIn::install();
    }
    void TearDown() override
    {
        OutlookStandIn::failNextScripts(0);
        OutlookStandIn::uninstall();
        OBLHomeTest::TearDown();
    }
    qint64 seed(const QString& first, const QString& last, const QByteArray& image = {})
    {
        OutlookStore store(path);
        OutlookContact contact;
        contact.texts[0] = first;
        contact.texts[1] = last;
        contact.texts[21] = QStringLiteral("555");
        contact.emails = {{first + QStringLiteral("@x"), QStringLiteral("work")}};
        contact.image = image;
        EXPECT_TRUE(store.save(contact));
        return contact.id;
    }

    QString path;
};

TEST_F(OlcontraStoreTest, ListsAnEmptyBookAsEmptyAndAFailedReadAsNone)
{
    PCIO_Sub_OL store;
    const auto fast = store.f_GetEditList();
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->f_Count(), 0);
    const auto full = store.f_GetEditListN();
    ASSERT_TRUE(full.has_value());
    EXPECT_TRUE(full->isEmpty());

    OutlookStandIn::failNextScripts(1);
    EXPECT_EQ(store.f_GetEditList(), nullptr);
    OutlookStandIn::failNextScripts(1);
    EXPECT_FALSE(store.f_GetEditListN().has_value());
}

TEST_F(OlcontraStoreTest, ReadsRowsAndRecords)
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const qint64 first = seed(QStringLiteral("Zoe"), QStringLiteral("Ng"), png);
    const qint64 second = seed(QStringLiteral("Al"), QStringLiteral("Bo"));

    PCIO_Sub_OL store;
    const auto fast = store.f_GetEditList();
    ASSERT_NE(fast, nullptr);
    ASSERT_EQ(fast->f_Count(), 2);
    EXPECT_EQ(fast->f_GetBackByIndex(0)->nIDPC, first);
    EXPECT_EQ(fast->f_GetBackByIndex(1)->nIDPC, second);
    EXPECT_GT(fast->f_GetBackByIndex(0)->ldtPC, 0);

    const auto rows = store.f_GetEditListN();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2);
    const auto row = std::any_cast<OL_PCOBPtr>(rows->at(0).item);
    EXPECT_EQ(row->m_kbi.nIDPC, first);
    EXPECT_EQ(row->m_kbi.ldtPC, fast->f_GetBackByIndex(0)->ldtPC);
    EXPECT_EQ(row->text(0), QStringLiteral("Zoe"));
    EXPECT_EQ(row->text(21), QStringLiteral("555"));
    ASSERT_NE(row->object<WSPSPhoto>(38), nullptr);
    EXPECT_TRUE(QByteArray::fromBase64(row->object<WSPSPhoto>(38)->bytePhoto().toLatin1()).startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(OLItems(row->object<WSCollectionOfPSEmail>(36)->PSEmails()).first()->iEmailType(), 2);
    EXPECT_EQ(store.contactIds(), (QList<qint64>{first, second}));

    const std::any one = store.f_Get(0, 1);
    ASSERT_NE(std::any_cast<ScriptDescriptorPtr>(&one), nullptr);
    EXPECT_EQ(f_GetEDStr(std::any_cast<ScriptDescriptorPtr>(one), 0), QStringLiteral("Al"));
    EXPECT_FALSE(store.f_Get(0, 2).has_value());

    // The first sync's match: same name, e-mails and numbers, not yet used.
    auto phone = bareContact();
    setName(*phone, QStringLiteral("Al"), QStringLiteral("Bo"));
    setEmails(*phone, {{1, QStringLiteral("Al@x")}});
    setPhones(*phone, {{1, QStringLiteral("555")}});
    EXPECT_EQ(store.f_FindItemN(phone, *rows), 1);
    QXItemNList used = *rows;
    used[1].m_kbi.nUse = 1;
    EXPECT_EQ(store.f_FindItemN(phone, used), -1);
    setPhones(*phone, {{1, QStringLiteral("556")}});
    EXPECT_EQ(store.f_FindItemN(phone, *rows), -1);

    // The name search: only a first name on both sides is found too.
    EXPECT_EQ(store.f_FindItem(phone, nullptr), 1);
    seed(QStringLiteral("Solo"), QString());
    auto solo = bareContact();
    setName(*solo, QStringLiteral("Solo"), QString());
    EXPECT_EQ(store.f_FindItem(solo, nullptr), 2);
}

TEST_F(OlcontraStoreTest, OneQuitAndRetryAfterAFailureThenFailuresAreReturned)
{
    seed(QStringLiteral("A"), QStringLiteral("B"));
    PCIO_Sub_OL store;
    ASSERT_NE(store.f_GetEditList(), nullptr);
    const int quits = OutlookStandIn::quitCount();
    OutlookStandIn::failNextScripts(1);
    EXPECT_TRUE(store.f_Get(0, 0).has_value());
    EXPECT_EQ(OutlookStandIn::quitCount(), quits + 1);
    // Only once per edit-list read.
    OutlookStandIn::failNextScripts(1);
    EXPECT_FALSE(store.f_Get(0, 0).has_value());
    EXPECT_EQ(OutlookStandIn::quitCount(), quits + 1);

    // Writes that fail say so; an update's record holds the id it was given.
    OutlookStandIn::failNextScripts(1);
    QxBackItem record;
    EXPECT_EQ(store.f_Set(richContact(), 42, 0, &record), -1);
    EXPECT_EQ(record.nIDPC, 42);
    OutlookStandIn::failNextScripts(1);
    QxBackItem added;
    EXPECT_EQ(store.f_Add(richContact(), &added), -1);
    EXPECT_EQ(added.nIDPC, 0);
    OutlookStandIn::failNextScripts(1);
    EXPECT_EQ(store.f_Del(0, 0), -1);
    EXPECT_EQ(store.f_Del(0, 5), 0);
    EXPECT_EQ(store.f_Set(richContact(), 42, 5, &record), 0);

    // A new read allows a new quit.
    ASSERT_NE(store.f_GetEditList(), nullptr);
    OutlookStandIn::failNextScripts(1);
    EXPECT_EQ(store.f_Del(0, 0), 0);
    EXPECT_EQ(OutlookStandIn::quitCount(), quits + 2);
    EXPECT_EQ(OutlookStore(path).contacts()->size(), 0);
}

TEST_F(OlcontraStoreTest, AddsAndUpdatesThroughItsScripts)
{
    PCIO_Sub_OL store;
    QxBackItem record;
    ASSERT_EQ(store.f_Add(richContact(), &record), 0);
    EXPECT_GT(record.nIDPC, 0);
    EXPECT_GT(record.ldtPC, 0);
    ASSERT_NE(store.f_GetEditList(), nullptr);
    auto edit = bareContact();
    setName(*edit, QStringLiteral("New"), QStringLiteral("Name"));
    QxBackItem updated;
    ASSERT_EQ(store.f_Set(edit, record.nIDPC, 0, &updated), 0);
    EXPECT_EQ(updated.nIDPC, record.nIDPC);
    EXPECT_GT(updated.ldtPC, record.ldtPC);
    EXPECT_EQ(OutlookStore(path).contact(record.nIDPC)->texts[0], QStringLiteral("New"));
    OutlookStore(path).addAddressBook(QStringLiteral("Main"));
    EXPECT_EQ(store.getContactFolderInfos(), QStringList{QStringLiteral("Main")});
}

} // namespace
