// The address book's folder of vCards: what it writes another reader
// (Python's vobject) reads to the same fields, what that reader writes it
// reads back, a broken file is left out and named (the rest reads), and saves
// go to files named by the unique id, replaced whole; a book taken again
// holds every change another program made to the folder meanwhile.
#include "ABAddressBook.h"
#include "ABGlobals.h"
#include "ABGroup.h"
#include "ABPerson.h"
#include "ABVCard.h"
#include "ScriptHost.h"

#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTimeZone>

#include <algorithm>
#include <functional>

namespace {

class ABAddressBookTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        folder = QDir(homePath()).filePath(QStringLiteral("book"));
        QSettings().setValue(QLatin1String(ABAddressBook::folderSettingKey), folder);
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    std::shared_ptr<ABAddressBook> take()
    {
        QString error;
        auto book = ABAddressBook::sharedAddressBook(&error);
        EXPECT_TRUE(book) << error.toStdString();
        return book;
    }

    // Runs the vobject script; its standard output.
    QByteArray vobject(const char* mode)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ADDRESSBOOK_VOBJECT_CHECK), QLatin1String(mode), folder});
        EXPECT_TRUE(python.waitForFinished(120000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return python.readAllStandardOutput();
    }

    QString folder;
};

ABMultiValue multi(std::initializer_list<std::pair<QVariant, QString>> entries)
{
    ABMultiValue value;
    for (const auto& [v, label] : entries)
        value.addValue(v, label);
    return value;
}

QVariantMap address(const QString& street, const QString& city, const QString& state, const QString& zip,
                    const QString& country)
{
    return {{kABAddressStreetKey, street}, {kABAddressCityKey, city}, {kABAddressStateKey, state},
            {kABAddressZIPKey, zip}, {kABAddressCountryKey, country}};
}

QVariantMap im(const QString& service, const QString& user)
{
    return {{kABInstantMessageServiceKey, service}, {kABInstantMessageUsernameKey, user}};
}

// A person with every kind of value, texts that need escaping and folding.
std::shared_ptr<ABPerson> richPerson()
{
    auto person = std::make_shared<ABPerson>(QStringLiteral("7-rich"));
    person->setValue(QStringLiteral("Zoë"), kABFirstNameProperty);
    person->setValue(QStringLiteral("Ångström"), kABLastNameProperty);
    person->setValue(QStringLiteral("van; der"), kABMiddleNameProperty);
    person->setValue(QStringLiteral("III"), kABSuffixProperty);
    person->setValue(QStringLiteral("Acme, Inc."), kABOrganizationProperty);
    person->setValue(QStringLiteral("Research"), kABDepartmentProperty);
    person->setValue(QStringLiteral("Head\\of"), kABJobTitleProperty);
    person->setValue(QStringLiteral("A long note: ") + QString(80, u'é') + QStringLiteral("\nsecond, line; end"),
                     kABNoteProperty);
    person->setValue(QDate(1980, 2, 29), kABBirthdayProperty);
    person->setValue(QVariant::fromValue(multi({{address(QStringLiteral("1 Rue, Haut"), QStringLiteral("Paris"),
                                                         QStringLiteral("IDF"), QStringLiteral("75001"),
                                                         QStringLiteral("France")),
                                                 kABAddressWorkLabel}})),
                     kABAddressProperty);
    person->setValue(QVariant::fromValue(multi({{QStringLiteral("+1 1"), kABPhoneMobileLabel},
                                                {QStringLiteral("+1 2"), kABPhoneMainLabel},
                                                {QStringLiteral("+1 3"), kABPhoneWorkFAXLabel},
                                                {QStringLiteral("+1 4"), kABPhoneiPhoneLabel},
                                                {QStringLiteral("+1 5"), kABOtherLabel}})),
                     kABPhoneProperty);
    person->setValue(QVariant::fromValue(multi({{QStringLiteral("z@home.example"), kABEmailHomeLabel},
                                                {QStringLiteral("z@work.example"), kABEmailWorkLabel}})),
                     kABEmailProperty);
    person->setValue(QVariant::fromValue(multi({{im(kABInstantMessageServiceSkype, QStringLiteral("zoe.s")),
                                                 kABHomeLabel},
                                                {im(kABInstantMessageServiceOther, QStringLiteral("z,1")),
                                                 kABWorkLabel}})),
                     kABInstantMessageProperty);
    person->setValue(QVariant::fromValue(multi({{QStringLiteral("https://zoe.example/a?b=1"), kABHomeLabel}})),
                     kABURLsProperty);
    person->setValue(QVariant::fromValue(multi({{QDate(2001, 6, 1), kABAnniversaryLabel},
                                                {QDate(2011, 6, 1), kABAnniversaryLabel}})),
                     kABOtherDatesProperty);
    person->setImageData(QByteArray("\xff\xd8\xff\xe0 photo bytes \x00\x01", 20));
    return person;
}

void expectSamePerson(const ABPerson& a, const ABPerson& b)
{
    EXPECT_EQ(a.uniqueId(), b.uniqueId());
    for (const QString& property : ABPerson::properties()) {
        if (property == kABModificationDateProperty)
            continue;
        const QVariant va = a.valueForProperty(property);
        if (va.typeId() == QMetaType::fromType<ABMultiValue>().id())
            EXPECT_EQ(a.multiValueForProperty(property), b.multiValueForProperty(property)) << property.toStdString();
        else
            EXPECT_EQ(va, b.valueForProperty(property)) << property.toStdString();
    }
    EXPECT_EQ(a.imageData(), b.imageData());
    EXPECT_EQ(a.categories(), b.categories());
}

TEST_F(ABAddressBookTest, whatItWritesVobjectReadsToTheSameFields)
{
    auto book = take();
    ASSERT_TRUE(book);
    auto person = richPerson();
    ASSERT_TRUE(book->addRecord(person));
    for (const QString& name : {QStringLiteral("Friends, old"), QStringLiteral("Zelto Favorites")}) {
        auto group = std::make_shared<ABGroup>();
        ASSERT_TRUE(group->setValue(name, kABGroupNameProperty));
        ASSERT_TRUE(book->addRecord(group));
        ASSERT_TRUE(group->addMember(person.get()));
    }
    QString error;
    ASSERT_TRUE(book->save(&error)) << error.toStdString();
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("7-rich.vcf"))));

    const QJsonObject cards = QJsonDocument::fromJson(vobject("dump")).object();
    ASSERT_EQ(cards.size(), 1);
    const QJsonObject card = cards.value(QStringLiteral("7-rich.vcf")).toObject();
    const auto strings = [](const QJsonValue& value) {
        QStringList list;
        for (const QJsonValue& item : value.toArray())
            list.append(item.toString());
        return list;
    };
    const auto typed = [&](const char* key) {
        QStringList list;
        for (const QJsonValue& entry : card.value(QLatin1String(key)).toArray())
            list.append(strings(entry.toArray().at(0)).join(u',') + u'|' + entry.toArray().at(1).toString());
        return list;
    };
    EXPECT_EQ(card.value(QStringLiteral("uid")).toString(), QStringLiteral("7-rich"));
    EXPECT_EQ(strings(card.value(QStringLiteral("n"))),
              (QStringList{QStringLiteral("Ångström"), QStringLiteral("Zoë"), QStringLiteral("van; der"), QString(),
                           QStringLiteral("III")}));
    EXPECT_EQ(strings(card.value(QStringLiteral("org"))),
              (QStringList{QStringLiteral("Acme, Inc."), QStringLiteral("Research")}));
    EXPECT_EQ(card.value(QStringLiteral("title")).toString(), QStringLiteral("Head\\of"));
    EXPECT_EQ(card.value(QStringLiteral("note")).toString(), person->valueForProperty(kABNoteProperty).toString());
    EXPECT_EQ(card.value(QStringLiteral("bday")).toString(), QStringLiteral("1980-02-29"));
    EXPECT_EQ(strings(card.value(QStringLiteral("adr")).toArray().at(0).toArray().at(0)), QStringList{"WORK"});
    const QJsonArray adr = card.value(QStringLiteral("adr")).toArray().at(0).toArray();
    EXPECT_EQ((QStringList{adr.at(1).toString(), adr.at(2).toString(), adr.at(3).toString(), adr.at(4).toString(),
                           adr.at(5).toString()}),
              (QStringList{"1 Rue, Haut", "Paris", "IDF", "75001", "France"}));
    EXPECT_EQ(typed("tel"), (QStringList{"CELL|+1 1", "X-MAIN|+1 2", "FAX,WORK|+1 3", "X-IPHONE|+1 4", "OTHER|+1 5"}));
    EXPECT_EQ(typed("email"), (QStringList{"HOME,INTERNET|z@home.example", "INTERNET,WORK|z@work.example"}));
    EXPECT_EQ(typed("impp"), (QStringList{"HOME|skype:zoe.s", "WORK|x-other:z,1"}));
    EXPECT_EQ(typed("url"), (QStringList{"HOME|https://zoe.example/a?b=1"}));
    EXPECT_EQ(typed("x-anniversary"), (QStringList{"|2001-06-01", "|2011-06-01"}));
    EXPECT_EQ(strings(card.value(QStringLiteral("categories"))),
              (QStringList{"Friends, old", "Zelto Favorites"}));
    EXPECT_EQ(QByteArray::fromBase64(card.value(QStringLiteral("photo")).toString().toLatin1()), person->imageData());

    // And the store reads its own file back to the same person.
    auto again = take();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->people().size(), 1);
    expectSamePerson(*person, *again->people().first());
    EXPECT_EQ(again->groups().size(), 2);
}

TEST_F(ABAddressBookTest, readsWhatVobjectWrites)
{
    vobject("write");
    auto book = take();
    ASSERT_TRUE(book);
    ASSERT_EQ(book->people().size(), 2);
    const auto jan = book->people().at(0);
    EXPECT_EQ(jan->uniqueId(), QStringLiteral("42-vobject"));
    EXPECT_EQ(book->people().at(1)->uniqueId(), QStringLiteral("B-plain"));
    EXPECT_EQ(jan->valueForProperty(kABLastNameProperty).toString(), QStringLiteral("Łukasiewicz"));
    EXPECT_EQ(jan->valueForProperty(kABFirstNameProperty).toString(), QStringLiteral("Jan"));
    EXPECT_EQ(jan->valueForProperty(kABMiddleNameProperty).toString(), QStringLiteral("M"));
    EXPECT_EQ(jan->valueForProperty(kABSuffixProperty).toString(), QStringLiteral("Jr."));
    EXPECT_EQ(jan->valueForProperty(kABOrganizationProperty).toString(), QStringLiteral("Acme; Ltd"));
    EXPECT_EQ(jan->valueForProperty(kABDepartmentProperty).toString(), QStringLiteral("R&D"));
    EXPECT_EQ(jan->valueForProperty(kABJobTitleProperty).toString(), QStringLiteral("Chief, Tester"));
    EXPECT_EQ(jan->valueForProperty(kABNoteProperty).toString(), QStringLiteral("two\nlines, a; b\\c"));
    EXPECT_EQ(jan->valueForProperty(kABBirthdayProperty).toDate(), QDate(1970, 1, 2));
    EXPECT_EQ(jan->multiValueForProperty(kABOtherDatesProperty), multi({{QDate(1999, 12, 31), kABAnniversaryLabel}}));
    EXPECT_EQ(jan->multiValueForProperty(kABAddressProperty),
              multi({{address("1 Main St", "Town", "CA", "90000", "US"), kABWorkLabel}}));
    EXPECT_EQ(jan->multiValueForProperty(kABPhoneProperty),
              multi({{QStringLiteral("+1 555 0100"), kABPhoneMobileLabel},
                     {QStringLiteral("+1 555 0101"), kABPhoneHomeFAXLabel}}));
    EXPECT_EQ(jan->multiValueForProperty(kABEmailProperty), multi({{QStringLiteral("jan@example.org"), kABHomeLabel}}));
    EXPECT_EQ(jan->multiValueForProperty(kABInstantMessageProperty),
              multi({{im(kABInstantMessageServiceJabber, QStringLiteral("jan@example.org")), kABHomeLabel}}));
    EXPECT_EQ(jan->multiValueForProperty(kABURLsProperty),
              multi({{QStringLiteral("https://example.org/jan"), kABWorkLabel}}));
    EXPECT_EQ(jan->categories(), (QStringList{"Friends, old", "Work"}));
    EXPECT_EQ(jan->imageData(), QByteArray("\x89PNG\r\n\x1a\n\x00\x01", 10));
    EXPECT_EQ(book->groups().size(), 2);
}

TEST_F(ABAddressBookTest, aCardThatCannotBeReadIsLeftOutNamedAndKeptAsItIs)
{
    auto ann = std::make_shared<ABPerson>(QStringLiteral("ann"));
    ann->setValue(QStringLiteral("Ann"), kABFirstNameProperty);
    {
        auto book = take();
        ASSERT_TRUE(book);
        ASSERT_TRUE(book->addRecord(ann));
        ASSERT_TRUE(book->save());
    }
    const struct
    {
        const char* name;
        QByteArray text;
        // The unique id it is known by.
        const char* uid;
    } cases[] = {
        {"no-begin.vcf", "VERSION:3.0\r\nUID:nb-1\r\nN:A;B;;;\r\nEND:VCARD\r\n", "nb-1"},
        {"no-end.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\n", "no-end"},
        {"no-colon.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:nc-1\r\nthis is no line\r\nEND:VCARD\r\n", "nc-1"},
        {"folder.vcf", {}, "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folder).filePath(QLatin1String(c.name));
        if (c.text.isNull()) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        auto book = take();
        ASSERT_TRUE(book);
        ASSERT_EQ(book->people().size(), 1);
        EXPECT_EQ(book->people().first()->uniqueId(), QStringLiteral("ann"));
        ASSERT_EQ(book->unreadCards().size(), 1);
        const ABUnreadCard unread = book->unreadCards().first();
        EXPECT_EQ(unread.fileName, QLatin1String(c.name));
        EXPECT_EQ(unread.uniqueId, QLatin1String(c.uid));
        EXPECT_TRUE(unread.reason.contains(path)) << unread.reason.toStdString();
        // Saving the book leaves it as it is.
        book->people().first()->setValue(QStringLiteral("Anne"), kABFirstNameProperty);
        ASSERT_TRUE(book->save());
        if (c.text.isNull()) {
            EXPECT_TRUE(QFileInfo(path).isDir());
            QDir(path).removeRecursively();
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.text);
            file.close();
            QFile::remove(path);
        }
    }
    // An empty folder is an empty book; a missing one is no book.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
    auto book = take();
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->people().isEmpty());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QString error;
    EXPECT_FALSE(ABAddressBook::sharedAddressBook(&error));
    EXPECT_TRUE(error.contains(folder));
}

TEST_F(ABAddressBookTest, aCardPastItsBoundsIsRefusedSayingWhich)
{
    const QByteArray begin = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\n";
    const QByteArray end = "END:VCARD\r\n";
    // Folded at 75 octets, as writers fold: one unfolded line of 8 Mi + 70 characters.
    const QByteArray folded = "NOTE:" + (QByteArray(70, 'x') + "\r\n ").repeated(8 * 1024 * 1024 / 70 + 2) + "\r\n";
    const struct
    {
        const char* name;
        QByteArray text;
        const char* said; // null: the card reads
    } cases[] = {
        {"65 parameters", begin + "TEL" + QByteArray(";").repeated(65) + ":1\r\n" + end, "more than 64 parameters"},
        {"65 TYPE values", begin + "TEL;TYPE=" + QByteArray("a,").repeated(65) + "b:1\r\n" + end,
         "more than 64 parameters"},
        {"64 parameters", begin + "TEL" + QByteArray(";").repeated(64) + ":1\r\n" + end, nullptr},
        {"a line of 8 Mi + 1 characters", begin + "NOTE:" + QByteArray(8 * 1024 * 1024 - 4, 'x') + "\r\n" + end,
         "longer than"},
        {"a folded line of 8 Mi + 70 characters", begin + folded + end, "longer than"},
        {"a photo line of 4 MiB", begin + "PHOTO;ENCODING=b:" + QByteArray(4 * 1024 * 1024, 'A') + "\r\n" + end,
         nullptr},
        {"10,001 lines", begin + QByteArray("X-A:1\r\n").repeated(10001) + end, "more than 10000 lines"},
        // An export of a whole book: lines are counted card by card.
        {"10,000 small cards", (begin + "TEL:1\r\n" + end).repeated(10000), nullptr},
        {"a card of 10,001 lines after small ones",
         (begin + end).repeated(100) + begin + QByteArray("X-A:1\r\n").repeated(10001) + end, "more than 10000 lines"},
        {"100,001 cards", QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n").repeated(100001), "more than 100000 cards"},
        {"a card of 16 MiB + 1", begin + "NOTE:" + QByteArray(16 * 1024 * 1024, 'x') + "\r\n" + end, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        QDateTime rev;
        const auto person = ABVCard::read(c.text, QStringLiteral("fallback"), &rev, &error);
        if (!c.said) {
            EXPECT_TRUE(person) << qPrintable(error);
            continue;
        }
        EXPECT_FALSE(person);
        EXPECT_TRUE(error.contains(QLatin1String(c.said))) << qPrintable(error);
    }
}

TEST_F(ABAddressBookTest, theApplicationIsInstalledWhileItsFolderExists)
{
    ABAddressBook::registerApplication();
    EXPECT_FALSE(ScriptHost::instance().findApplication(QLatin1String(ABAddressBook::bundleIdentifier)).isEmpty());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(ScriptHost::instance().findApplication(QLatin1String(ABAddressBook::bundleIdentifier)).isEmpty());
    ScriptHost::instance().unregisterApplication(QLatin1String(ABAddressBook::bundleIdentifier));
}

TEST_F(ABAddressBookTest, savesReplaceFilesWholeAndRemovalsDeleteThem)
{
    auto book = take();
    ASSERT_TRUE(book);
    auto b = std::make_shared<ABPerson>(QStringLiteral("B/../x"));
    auto a = std::make_shared<ABPerson>(QStringLiteral("A"));
    b->setValue(QStringLiteral("Bee"), kABFirstNameProperty);
    a->setValue(QStringLiteral("Ay"), kABFirstNameProperty);
    ASSERT_TRUE(book->addRecord(b));
    ASSERT_TRUE(book->addRecord(a));
    EXPECT_EQ(book->people(), (QList<std::shared_ptr<ABPerson>>{a, b})) << "people in unique-id order";
    ASSERT_TRUE(book->save());
    // A unique id is a file name inside the folder, whatever it holds.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"A.vcf", "B%2F..%2Fx.vcf"}));

    // The modification date is the later of REV and the file's time.
    const QString aPath = book->filePath(*a);
    const QDateTime future = QDateTime::currentDateTimeUtc().addDays(2);
    {
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(future, QFileDevice::FileModificationTime));
    }
    auto again = take();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->people().at(0)->modificationDate().toMSecsSinceEpoch() / 1000, future.toMSecsSinceEpoch() / 1000);
    EXPECT_EQ(again->people().at(1)->uniqueId(), QStringLiteral("B/../x"));
    {
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(), QTimeZone::utc()),
                                     QFileDevice::FileModificationTime));
    }
    again = take();
    EXPECT_GT(again->people().at(0)->modificationDate(), QDateTime(QDate(2020, 1, 1), QTime(), QTimeZone::utc()))
        << "REV is later than the file's time";

    // A save that cannot write leaves the file as it was.
    const auto person = again->people().at(0);
    QFile before(aPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    person->setValue(QStringLiteral("Changed"), kABFirstNameProperty);
    const QString blocked = QDir(homePath()).filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().rename(folder, blocked));
    QString error;
    EXPECT_FALSE(again->save(&error));
    EXPECT_TRUE(error.contains(aPath)) << error.toStdString();
    ASSERT_TRUE(QDir().rename(blocked, folder));
    QFile after(aPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);

    ASSERT_TRUE(again->removeRecord(person));
    ASSERT_TRUE(again->save(&error)) << error.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"B%2F..%2Fx.vcf"});
}

// The names of the files it writes can be copied to any file system (no
// character FAT, NTFS or an SMB share refuses), also for the ids the book
// makes itself; a file named before with a bare ":" is read under its name's
// id and written back in place, not copied to a second file.
TEST_F(ABAddressBookTest, writtenCardsHavePortableNamesAndOldNamesStillRead)
{
    const QString oldName = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000E:ABPerson.vcf");
    {
        QFile old(QDir(folder).filePath(oldName));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Old;Name;;;\r\nFN:Name Old\r\nEND:VCARD\r\n");
    }
    auto book = take();
    ASSERT_TRUE(book);
    ASSERT_EQ(book->people().size(), 1);
    const auto old = book->people().first();
    EXPECT_EQ(old->uniqueId(), QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000E:ABPerson"));
    old->setValue(QStringLiteral("Renamed"), kABFirstNameProperty);

    QList<std::shared_ptr<ABPerson>> added{std::make_shared<ABPerson>()};
    for (const char* uid : {"a:b", "c\\d", "e*f", "g?h", "i\"j", "k<l>m", "n|o"})
        added.append(std::make_shared<ABPerson>(QString::fromLatin1(uid)));
    for (const auto& person : std::as_const(added)) {
        person->setValue(person->uniqueId(), kABFirstNameProperty);
        ASSERT_TRUE(book->addRecord(person));
    }
    QString error;
    ASSERT_TRUE(book->save(&error)) << error.toStdString();

    const QStringList names = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(names.size(), added.size() + 1) << names.join(u' ').toStdString();
    for (const QString& name : names) {
        if (name == oldName)
            continue;
        SCOPED_TRACE(name.toStdString());
        for (const QChar refused : QStringLiteral("\\/:*?\"<>|"))
            EXPECT_FALSE(name.contains(refused)) << "holds " << QString(refused).toStdString();
    }
    EXPECT_TRUE(names.contains(oldName)) << names.join(u' ').toStdString();

    auto again = take();
    ASSERT_TRUE(again);
    QStringList ids;
    for (const auto& person : again->people())
        ids << person->uniqueId() + u'=' + person->valueForProperty(kABFirstNameProperty).toString();
    QStringList expected{old->uniqueId() + QStringLiteral("=Renamed")};
    for (const auto& person : std::as_const(added))
        expected << person->uniqueId() + u'=' + person->uniqueId();
    ids.sort();
    expected.sort();
    EXPECT_EQ(ids, expected);
}

// A book is taken again without reading unchanged files: whatever another
// program did to the folder since must still be in the next book taken.
TEST_F(ABAddressBookTest, changesByAnotherProgramAreInTheNextBookTaken)
{
    const auto card = [](const char* uid, const char* first) {
        return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:") + uid + "\r\nN:;" + first + ";;;\r\nEND:VCARD\r\n";
    };
    const auto pathOf = [this](const char* name) { return QDir(folder).filePath(QLatin1String(name)); };
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    };
    const auto setTime = [](const QString& path, const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    const QDateTime past(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
    const QDateTime future = QDateTime::currentDateTimeUtc().addDays(3);
    const QString elsewhere = QDir(homePath()).filePath(QStringLiteral("elsewhere.vcf"));

    {
        auto book = take();
        ASSERT_TRUE(book);
        for (const auto& [uid, first] : {std::pair{"A", "Ay"}, std::pair{"B", "Bee"}}) {
            auto person = std::make_shared<ABPerson>(QLatin1String(uid));
            person->setValue(QLatin1String(first), kABFirstNameProperty);
            ASSERT_TRUE(book->addRecord(person));
        }
        ASSERT_TRUE(book->save());
    }
    const struct
    {
        const char* what;
        std::function<void()> change;
        // "uid=first name" in unique-id order, without brokenFile, which
        // the book names as not read.
        QStringList people;
        const char* brokenFile = nullptr;
    } steps[] = {
        {"nothing changed", [] {}, {"A=Ay", "B=Bee"}},
        {"rewritten in place", [&] { write(pathOf("A.vcf"), card("A", "Other")); }, {"A=Other", "B=Bee"}},
        {"rewritten to the same size, its time put back",
         [&] {
             setTime(pathOf("A.vcf"), past);
             write(pathOf("A.vcf"), card("A", "Otter"));
             setTime(pathOf("A.vcf"), past);
         },
         {"A=Otter", "B=Bee"}},
        {"only retimed", [&] { setTime(pathOf("A.vcf"), future); }, {"A=Otter", "B=Bee"}},
        {"added", [&] { write(pathOf("C.vcf"), card("C", "Sea")); }, {"A=Otter", "B=Bee", "C=Sea"}},
        {"replaced by a rename",
         [&] {
             write(pathOf("B.tmp"), card("B", "Bea"));
             ASSERT_TRUE(QFile::remove(pathOf("B.vcf")));
             ASSERT_TRUE(QFile::rename(pathOf("B.tmp"), pathOf("B.vcf")));
         },
         {"A=Otter", "B=Bea", "C=Sea"}},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(pathOf("C.vcf"))); }, {"A=Otter", "B=Bea"}},
        {"broken", [&] { write(pathOf("B.vcf"), "BEGIN:VCARD\r\nN:;x;;;\r\n"); }, {"A=Otter"}, "B.vcf"},
        {"still broken", [] {}, {"A=Otter"}, "B.vcf"},
        {"mended", [&] { write(pathOf("B.vcf"), card("B", "Bee")); }, {"A=Otter", "B=Bee"}},
        {"a link to a card elsewhere",
         [&] {
             write(elsewhere, card("E", "Ee"));
             ASSERT_TRUE(QFile::link(elsewhere, pathOf("E.vcf")));
         },
         {"A=Otter", "B=Bee", "E=Ee"}},
        {"the link's target rewritten", [&] { write(elsewhere, card("E", "Eve")); }, {"A=Otter", "B=Bee", "E=Eve"}},
        {"a new folder in its place",
         [&] {
             ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".old")));
             ASSERT_TRUE(QDir().mkpath(folder));
             write(pathOf("D.vcf"), card("D", "Dee"));
         },
         {"D=Dee"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        QString error;
        const auto book = ABAddressBook::sharedAddressBook(&error);
        ASSERT_TRUE(book) << error.toStdString();
        QStringList unread;
        for (const ABUnreadCard& card : book->unreadCards()) {
            unread << card.fileName;
            EXPECT_TRUE(card.reason.contains(pathOf(qPrintable(card.fileName)))) << card.reason.toStdString();
        }
        EXPECT_EQ(unread, step.brokenFile ? QStringList{QLatin1String(step.brokenFile)} : QStringList());
        QStringList people;
        for (const auto& person : book->people()) {
            people.append(person->uniqueId() + u'=' + person->valueForProperty(kABFirstNameProperty).toString());
            if (person->uniqueId() == QLatin1String("A")) {
                EXPECT_EQ(person->modificationDate(), QFileInfo(pathOf("A.vcf")).lastModified().toUTC());
            }
        }
        EXPECT_EQ(people, step.people);
    }
}

// Phone and web exports keep many cards in one file, most of them without a
// UID: each card is a person of the book; a change to one rewrites that
// card's bytes alone, a removal takes out its card alone (the cards after it
// keep the unique ids they went by), and the file goes with its last card.
TEST_F(ABAddressBookTest, aFileOfManyCardsIsACardPerPersonWrittenBackCardByCard)
{
    const QByteArray cards[] = {
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ash;Ann;;;\r\nFN:Ann Ash\r\nTEL;TYPE=CELL:+1 111\r\nEND:VCARD\r\n",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B;=E5=B0=8F=E6=98=8E;;;\r\n"
        "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B=E5=B0=8F=E6=98=8E\r\nTEL;CELL:+1 222\r\nEND:VCARD\r\n\r\n",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:cy-3\r\nN:Cole;Cy;;;\r\nFN:Cy Cole\r\nEMAIL:cy@example.org\r\nEND:VCARD\r\n",
    };
    const QString path = QDir(folder).filePath(QStringLiteral("export.vcf"));
    const auto putFile = [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cards[0] + cards[1] + cards[2]);
    };
    const auto fileText = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto firstNames = [](const ABAddressBook& book) {
        QStringList names;
        for (const auto& person : book.people())
            names << person->uniqueId() + u'=' + person->valueForProperty(kABFirstNameProperty).toString();
        return names;
    };
    const QStringList uids{QStringLiteral("cy-3"), QStringLiteral("export"), QStringLiteral("export#2")};

    putFile();
    {
        auto book = take();
        ASSERT_TRUE(book);
        EXPECT_EQ(firstNames(*book),
                  (QStringList{"cy-3=Cy", "export=Ann", QStringLiteral("export#2=") + QStringLiteral("小明")}));
        EXPECT_TRUE(book->unreadCards().isEmpty());
        for (const auto& person : book->people())
            EXPECT_EQ(book->filePath(*person), path);
        // A new person gets a file of its own; the export stays as it is.
        const QDateTime before = QFileInfo(path).lastModified();
        auto dee = std::make_shared<ABPerson>(QStringLiteral("export"));
        dee->setValue(QStringLiteral("Dee"), kABFirstNameProperty);
        ASSERT_TRUE(book->addRecord(dee));
        ASSERT_TRUE(book->save());
        EXPECT_NE(book->filePath(*dee), path);
        EXPECT_EQ(fileText(), cards[0] + cards[1] + cards[2]);
        EXPECT_EQ(QFileInfo(path).lastModified(), before);
        ASSERT_TRUE(book->removeRecord(dee));
        ASSERT_TRUE(book->save());
    }

    const struct
    {
        const char* which;
        int card;
        const char* uid;
    } places[] = {{"first", 0, "export"}, {"middle", 1, "export#2"}, {"last", 2, "cy-3"}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.which);
        putFile();
        // An edit rewrites that card's bytes alone.
        {
            auto book = take();
            ASSERT_TRUE(book);
            const auto person = *std::find_if(book->people().cbegin(), book->people().cend(),
                                              [&](const auto& p) { return p->uniqueId() == QLatin1String(place.uid); });
            person->setValue(QStringLiteral("Edited"), kABFirstNameProperty);
            QString error;
            ASSERT_TRUE(book->save(&error)) << error.toStdString();
        }
        const QByteArray edited = fileText();
        for (int other = 0; other < 3; ++other) {
            if (other != place.card) {
                EXPECT_TRUE(edited.contains(cards[other])) << "card " << other + 1 << " kept byte for byte";
            }
        }
        EXPECT_FALSE(edited.contains(cards[place.card]));
        {
            auto book = take();
            ASSERT_TRUE(book);
            ASSERT_EQ(book->people().size(), 3);
            QStringList seen;
            for (const auto& person : book->people()) {
                seen << person->uniqueId();
                if (person->uniqueId() == QLatin1String(place.uid)) {
                    EXPECT_EQ(person->valueForProperty(kABFirstNameProperty).toString(), QStringLiteral("Edited"));
                }
            }
            EXPECT_EQ(seen, uids);
            // A removal takes out that card alone; the others keep their ids.
            const auto person = *std::find_if(book->people().cbegin(), book->people().cend(),
                                              [&](const auto& p) { return p->uniqueId() == QLatin1String(place.uid); });
            ASSERT_TRUE(book->removeRecord(person));
            QString error;
            ASSERT_TRUE(book->save(&error)) << error.toStdString();
        }
        // The cards before it are where they were; those after it kept
        // their bytes but for the UID line a card without one gains.
        const QByteArray removed = fileText();
        if (place.card > 0) {
            EXPECT_TRUE(removed.startsWith(place.card == 1 ? cards[0] : edited.left(edited.indexOf(cards[2]))));
        }
        if (place.card == 0) {
            EXPECT_TRUE(removed.contains("UID:export#2\r\n"));
            EXPECT_TRUE(removed.endsWith(cards[2]));
        }
        {
            auto book = take();
            ASSERT_TRUE(book);
            QStringList left = uids;
            left.removeOne(QLatin1String(place.uid));
            QStringList seen;
            for (const auto& person : book->people())
                seen << person->uniqueId();
            EXPECT_EQ(seen, left);
        }
        vobject("validate");
    }

    // The file goes with its last card.
    putFile();
    {
        auto book = take();
        ASSERT_TRUE(book);
        for (const auto& person : book->people())
            ASSERT_TRUE(book->removeRecord(person));
        ASSERT_TRUE(book->save());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A card of a file of many that cannot be read is named with its place and
// kept as it is; the other cards read and write back around it.
TEST_F(ABAddressBookTest, aBrokenCardOfAFileOfManyIsNamedAndKept)
{
    const QByteArray good = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:g-1\r\nN:Good;Gil;;;\r\nEND:VCARD\r\n";
    const QByteArray broken = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b-2\r\nthis is no line\r\nEND:VCARD\r\n";
    const QByteArray last = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:l-3\r\nN:Last;Lou;;;\r\nEND:VCARD\r\n";
    const QString path = QDir(folder).filePath(QStringLiteral("three.vcf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good + broken + last);
    }
    auto book = take();
    ASSERT_TRUE(book);
    ASSERT_EQ(book->people().size(), 2);
    ASSERT_EQ(book->unreadCards().size(), 1);
    EXPECT_EQ(book->unreadCards().first().uniqueId, QStringLiteral("b-2"));
    EXPECT_TRUE(book->unreadCards().first().reason.contains(QStringLiteral("card 2"))) << qPrintable(book->unreadCards().first().reason);
    ASSERT_TRUE(book->removeRecord(book->people().first()));
    ASSERT_TRUE(book->save());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken + last);
}

// A sync takes a person out of its groups and puts it back: a group card
// names its members again as it read them, and a new member by its unique
// id as it is when that is a URI already.
TEST_F(ABAddressBookTest, aGroupCardNamesItsMembersAsItReadThem)
{
    const auto put = [&](const char* name, const QByteArray& text) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    const auto card = [](const char* uid, const char* name) {
        return QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:") + uid + "\r\nFN:" + name + "\r\nN:" + name
            + ";;;;\r\nEND:VCARD\r\n";
    };
    put("x.vcf", card("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1", "Ex"));
    put("y.vcf", card("y-plain", "Why"));
    put("z.vcf", card("urn:uuid:0d3f0b4c-5f6b-4d55-9b4a-1e2f3a4b5c6d", "Zed"));
    put("w.vcf", card("w-plain", "Dub"));
    const QByteArray group = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nUID:urn:uuid:group-1\r\nFN:Family\r\n"
                             "MEMBER:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\nMEMBER:y-plain\r\nEND:VCARD\r\n";
    put("family.vcf", group);
    {
        auto book = take();
        ASSERT_TRUE(book);
        ASSERT_EQ(book->groups().size(), 1);
        const auto family = book->groups().first();
        for (const auto& person : book->people()) {
            SCOPED_TRACE(person->uniqueId().toStdString());
            ASSERT_TRUE(family->removeMember(person.get()));
        }
        for (const auto& person : book->people()) {
            if (person->uniqueId() != QLatin1String("w-plain")) {
                ASSERT_TRUE(family->addMember(person.get()));
            }
        }
        ASSERT_TRUE(book->save());
    }
    QFile file(QDir(folder).filePath(QStringLiteral("family.vcf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QList<QByteArray> members;
    for (const QByteArray& line : written.split('\n')) {
        if (line.startsWith("MEMBER:"))
            members << line.trimmed();
    }
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (QList<QByteArray>{"MEMBER:urn:uuid:0d3f0b4c-5f6b-4d55-9b4a-1e2f3a4b5c6d",
                                          "MEMBER:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1",
                                          "MEMBER:y-plain"}))
        << written.toStdString();
}

} // namespace
