// The address-book store on a folder of vCards: its edit list (an empty
// book is empty, an unreadable one is no list), the first sync's content
// match, adds, updates and deletions saved at once, groups and the star,
// and writes that report a failed save.
#include "CardoraTestSupport.h"
#include "PCIO_Sub_CT.h"

#include "ABAddressBook.h"
#include "ABGroup.h"
#include "ABPerson.h"
#include "Basilo.h"
#include "FileSizeLimit.h"
#include "OBLTemporaryHome.h"

#include "WSCollectionOfPSGroupMembership.h"
#include "WSPSGroupMembership.h"
#include "WSPSPhoto.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstring>

using namespace cardora_test;

namespace {

class CardoraStoreTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        folder = QDir(homePath()).filePath(QStringLiteral("book"));
        QSettings().setValue(QLatin1String(ABAddressBook::folderSettingKey), folder);
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // Seeds people straight into the book's folder.
    void seed(const QList<std::shared_ptr<ABPerson>>& people)
    {
        auto book = ABAddressBook::sharedAddressBook();
        ASSERT_TRUE(book);
        for (const auto& person : people)
            ASSERT_TRUE(book->addRecord(person));
        ASSERT_TRUE(book->save());
    }

    std::shared_ptr<ABPerson> person(const QString& uid, const QString& first, const QString& last,
                                     const QStringList& emails = {}, const QStringList& numbers = {})
    {
        auto p = std::make_shared<ABPerson>(uid);
        p->setValue(first, kABFirstNameProperty);
        p->setValue(last, kABLastNameProperty);
        ABMultiValue mails, phones;
        for (const QString& e : emails)
            mails.addValue(e, kABHomeLabel);
        for (const QString& n : numbers)
            phones.addValue(n, kABPhoneMobileLabel);
        if (mails.count())
            p->setValue(QVariant::fromValue(mails), kABEmailProperty);
        if (phones.count())
            p->setValue(QVariant::fromValue(phones), kABPhoneProperty);
        return p;
    }

    QByteArray fileOf(const QString& uid) { return bytesOfFile(QDir(folder).filePath(uid + QStringLiteral(".vcf"))); }

    static QByteArray bytesOfFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString folder;
};

TEST_F(CardoraStoreTest, editListIsEmptyForAnEmptyBookAndNoneForAnUnreadableFolder)
{
    PCIO_Sub_CT store;
    auto list = store.f_GetEditList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->f_Count(), 0);

    seed({person("2-b", "Bo", "B"), person("1-a", "Al", "A")});
    list = store.f_GetEditList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->f_Count(), 2);
    const auto first = std::any_cast<std::shared_ptr<ABPerson>>(store.f_Get(0, 0));
    EXPECT_EQ(first->uniqueId(), QStringLiteral("1-a"));
    unsigned char guid[16];
    Basilo::getGUID(guid, QStringLiteral("1-a"));
    EXPECT_EQ(std::memcmp(list->f_GetBackByIndex(0)->guidPC(), guid, 16), 0);
    EXPECT_EQ(list->f_GetBackByIndex(0)->ldtPC, first->modificationDate().toMSecsSinceEpoch());
    EXPECT_EQ(list->f_GetBackByIndex(0)->nIDPC, 0);

    QFile broken(QDir(folder).filePath(QStringLiteral("broken.vcf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BEGIN:VCARD\r\nUID:3-c\r\nN:x\r\n");
    broken.close();
    // A card that cannot be read is an entry the pass leaves, known by its
    // uid and named to the user; the others read.
    list = store.f_GetEditList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->f_Count(), 3);
    EXPECT_FALSE(store.f_IsNotRead(1));
    EXPECT_TRUE(store.f_IsNotRead(2));
    Basilo::getGUID(guid, QStringLiteral("3-c"));
    EXPECT_EQ(std::memcmp(list->f_GetBackByIndex(2)->guidPC(), guid, 16), 0);
    EXPECT_EQ(store.f_NotReadNames(), QStringList{QStringLiteral("broken.vcf")});
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(store.f_GetEditList());
}

TEST_F(CardoraStoreTest, contentMatchPairsNamesEmailsAndNumbers)
{
    seed({person("1", "Ann", "Lee", {"a@x", "b@x"}), person("2", "Ann", "Lee", {"b@x", "c@x"}),
          person("3", "Bob", "Ray"), person("4", "Bob", "Ray"), person("5", "Cy", "Do", {}, {"+1", "+2"})});
    PCIO_Sub_CT store;
    auto list = store.f_GetEditList();
    ASSERT_TRUE(list);
    const struct
    {
        std::shared_ptr<WSPSRawContact> contact;
        qint64 index;
    } cases[] = {
        {rawContact("Ann", "Lee", {"c@x", "b@x"}), 1},
        {rawContact("Ann", "Lee", {"a@x"}), -1},
        {rawContact("Ann", "Lee", {"a@x", "a@x"}), -1},
        {rawContact("Bob", "Ray"), 2},
        {rawContact("Cy", "Do", {}, {"+2", "+1"}), 4},
        {rawContact("Cy", "Do", {}, {"+2"}), -1},
        {rawContact("Cy", "", {}, {"+1", "+2"}), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.f_FindItem(c.contact, list.get()), c.index);
    // An already paired person is passed over.
    list->f_GetBackByIndex(2)->nUse = 1;
    EXPECT_EQ(store.f_FindItem(rawContact("Bob", "Ray"), list.get()), 3);
}

TEST_F(CardoraStoreTest, addsUpdatesAndDeletionsWaitForTheCommitAndTheKeptPairsTakeTheStamps)
{
    // People are listed by UID: "0-a" comes before every UID the book makes
    // (upper-case hexadecimal), so the new person is always the second.
    seed({person("0-a", "Al", "A")});
    PCIO_Sub_CT store;
    ASSERT_TRUE(store.f_GetEditList());
    const QByteArray alBefore = fileOf("0-a");

    // A starred phone contact in a group: both groups made in the book.
    auto contact = rawContact("Neo", "N", {"n@x"});
    contact->metadata()->setIStarred(1);
    auto membership = std::make_shared<WSPSGroupMembership>();
    membership->setSGroupSourceID(QStringLiteral("Team, A"));
    auto memberships = std::make_shared<WSCollectionOfPSGroupMembership>();
    memberships->setPSGroupMemberships(QList<std::shared_ptr<WSPSGroupMembership>>{membership});
    contact->setGroupMemberships(memberships);
    QxBackItem added;
    ASSERT_EQ(store.f_Add(contact, &added), 0);
    EXPECT_EQ(ABAddressBook::sharedAddressBook()->people().size(), 1) << "nothing written before the commit";
    ASSERT_TRUE(store.f_Commit());
    auto book = ABAddressBook::sharedAddressBook();
    ASSERT_EQ(book->people().size(), 2);
    const auto neo = book->people().at(1);
    EXPECT_EQ(neo->valueForProperty(kABFirstNameProperty).toString(), QStringLiteral("Neo"));
    EXPECT_EQ(neo->categories(), (QStringList{"Team, A", "Zelto Favorites"}));
    unsigned char guid[16];
    Basilo::getGUID(guid, neo->uniqueId());
    EXPECT_EQ(std::memcmp(added.guidPC(), guid, 16), 0);
    EXPECT_EQ(added.nIDPC, PCIO_Sub_CT::idOfUniqueId(neo->uniqueId()));
    // The stamp is the one the file took, as the next read sees it.
    QXBackList pairs(4);
    QxBackItem other;
    other.ldtPC = 5;
    pairs.f_AddItem(&other);
    pairs.f_AddItem(&added);
    store.f_FillStamps(pairs);
    EXPECT_EQ(pairs.f_GetBackByIndex(1)->ldtPC, neo->modificationDate().toMSecsSinceEpoch());
    EXPECT_EQ(pairs.f_GetBackByIndex(0)->ldtPC, 5) << "a record of no written person keeps its stamp";

    // An update keeps only what the phone gives: the note goes, so does
    // the group and the star.
    auto first = store.f_GetEditList();
    ASSERT_TRUE(first);
    auto withNote = std::any_cast<std::shared_ptr<ABPerson>>(store.f_Get(0, 1));
    ASSERT_EQ(withNote->uniqueId(), neo->uniqueId());
    withNote->setValue(QStringLiteral("note"), kABNoteProperty);
    const QByteArray neoBefore = bytesOfFile(book->filePath(*neo));
    QxBackItem updated;
    ASSERT_EQ(store.f_Set(rawContact("Neo", "New"), 9, 1, &updated), 0);
    ASSERT_EQ(store.f_Del(0, 0), 0);
    EXPECT_EQ(bytesOfFile(book->filePath(*neo)), neoBefore);
    EXPECT_EQ(fileOf("0-a"), alBefore);
    ASSERT_TRUE(store.f_Commit());
    book = ABAddressBook::sharedAddressBook();
    ASSERT_EQ(book->people().size(), 1);
    const auto renamed = book->people().at(0);
    EXPECT_EQ(renamed->valueForProperty(kABLastNameProperty).toString(), QStringLiteral("New"));
    EXPECT_FALSE(renamed->valueForProperty(kABNoteProperty).isValid());
    EXPECT_FALSE(renamed->valueForProperty(kABEmailProperty).isValid());
    EXPECT_TRUE(renamed->categories().isEmpty());
    EXPECT_EQ(updated.nIDPC, 9);
    EXPECT_TRUE(fileOf("0-a").isEmpty());
    QXBackList updates(1);
    updates.f_AddItem(&updated);
    store.f_FillStamps(updates);
    EXPECT_EQ(updates.f_GetBackByIndex(0)->ldtPC, renamed->modificationDate().toMSecsSinceEpoch());
}

TEST_F(CardoraStoreTest, aCommitThatCannotBeWrittenIsReportedAndLeavesTheFiles)
{
    seed({person("1-a", "Al", "A"), person("2-b", "Bo", "B")});
    PCIO_Sub_CT store;
    ASSERT_TRUE(store.f_GetEditList());
    const QByteArray al = fileOf("1-a");
    const QByteArray bo = fileOf("2-b");
    QxBackItem record;
    EXPECT_EQ(store.f_Set(rawContact("X", "Y"), 1, 0, &record), 0);
    EXPECT_EQ(store.f_Add(rawContact("X", "Y"), &record), 0);
    EXPECT_EQ(store.f_Del(0, 1), 0);
    const QString moved = QDir(homePath()).filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().rename(folder, moved));
    EXPECT_FALSE(store.f_Commit());
    ASSERT_TRUE(QDir().rename(moved, folder));
    EXPECT_EQ(fileOf("1-a"), al);
    EXPECT_EQ(fileOf("2-b"), bo);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

// The book is written whole or not at all: a card that cannot be written
// leaves every other card of the commit unwritten too.
TEST_F(CardoraStoreTest, aCommitWithOneCardThatCannotBeWrittenWritesNoneAndLeavesNothingBehind)
{
    seed({person("1-a", "Al", "A"), person("2-b", "Bo", "B")});
    const QByteArray al = fileOf("1-a");
    const QByteArray bo = fileOf("2-b");
    PCIO_Sub_CT store;
    ASSERT_TRUE(store.f_GetEditList());
    QxBackItem record;
    ASSERT_EQ(store.f_Set(rawContact("Al", "Changed"), 1, 0, &record), 0);
    // Bo's card takes a picture past what the disk still takes.
    auto withPhoto = rawContact("Bo", "Pictured");
    auto photo = std::make_shared<WSPSPhoto>();
    photo->setBytePhoto(QString::fromLatin1(QByteArray(16384, 'p').toBase64()));
    withPhoto->setPhoto(photo);
    ASSERT_EQ(store.f_Set(withPhoto, 2, 1, &record), 0);
    {
        const FileSizeLimit full(4096);
        ASSERT_TRUE(full.isSet());
        EXPECT_FALSE(store.f_Commit());
    }
    EXPECT_EQ(fileOf("1-a"), al);
    EXPECT_EQ(fileOf("2-b"), bo);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"1-a.vcf", "2-b.vcf"}));
    // With room again, both go.
    ASSERT_TRUE(store.f_Commit());
    EXPECT_TRUE(fileOf("1-a").contains("Changed"));
    EXPECT_TRUE(fileOf("2-b").contains("Pictured"));
}

} // namespace
