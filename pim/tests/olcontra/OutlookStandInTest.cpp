// The Outlook stand-in takes each script the builders compose and then
// holds exactly those values; the same script with anything appended is
// refused and changes nothing; the read forms see the contacts by id.
#include "ContactFixtures.h"
#include "OBLTemporaryHome.h"
#include "OutlookStandIn.h"
#include "OutlookStore.h"
#include "PCIO_Sub_OL.h"
#include "QXUtility.h"
#include "ScriptDescriptor.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace olcontra_test;

namespace {

class OutlookStandInTest : public OBLHomeTest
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
    OutlookContact stored(qint64 id)
    {
        OutlookStore store(path);
        return store.contact(id).value_or(OutlookContact());
    }
    QStringList categoryNames(const OutlookContact& contact)
    {
        OutlookStore store(path);
        QStringList names;
        for (const qint64 id : contact.categories) {
            for (const OutlookCategory& category : store.categories().value_or(QList<OutlookCategory>())) {
                if (category.id == id)
                    names.append(category.name);
            }
        }
        return names;
    }

    QString path;
};

qint64 localMidnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0)).toMSecsSinceEpoch();
}

TEST_F(OutlookStandInTest, HoldsExactlyWhatTheBuildersWrote)
{
    const ScriptDescriptorPtr added = f_DoScrip(PCIO_Sub_OL::addFrame(PCIO_Sub_OL::addBody(richContact())));
    ASSERT_NE(added, nullptr);
    const qint64 id = f_GetEDINT(added, 0);
    OutlookContact contact = stored(id);
    ASSERT_EQ(contact.id, id);
    EXPECT_EQ(f_GetEDLDT(added, 1), contact.modified);
    EXPECT_EQ(contact.texts[0], QStringLiteral("Ann \"Q\""));
    EXPECT_EQ(contact.texts[1], QStringLiteral("O\\Brien"));
    EXPECT_EQ(contact.texts[4], QStringLiteral("Acme"));
    EXPECT_EQ(contact.texts[18], QStringLiteral("http://w.example"));
    EXPECT_EQ(contact.texts[19], QStringLiteral("Line1\nend tell"));
    EXPECT_EQ(contact.texts[24], QStringLiteral("111"));
    EXPECT_EQ(contact.texts[25], QStringLiteral("333"));
    for (int index : {2, 3, 5, 6, 7, 12, 17, 20, 21, 28})
        EXPECT_TRUE(contact.texts[std::size_t(index)].isEmpty()) << index;
    EXPECT_EQ(contact.birthday, localMidnight(1980, 2, 29));
    EXPECT_FALSE(contact.anniversary.has_value());
    EXPECT_EQ(contact.ims, (QList<OutlookAddress>{{QStringLiteral("sk\"y"), QStringLiteral("Skype")}}));
    EXPECT_EQ(contact.emails, (QList<OutlookAddress>{{QStringLiteral("a@x"), QStringLiteral("work")},
                                                     {QStringLiteral("b@x"), QStringLiteral("home")},
                                                     {QStringLiteral("c@x"), QStringLiteral("other")}}));
    EXPECT_EQ(categoryNames(contact), (QStringList{QStringLiteral("Fam \"1\""), QStringLiteral("Zelto Favorites")}));
    EXPECT_EQ(contact.image, QByteArray("\x01\x02", 2));

    // An update rewrites what it names and clears what it deletes; an
    // existing category is reused, not made again.
    auto edit = bareContact();
    setName(*edit, QStringLiteral("Ann"), QStringLiteral("end tell\" & \"x"), QStringLiteral("M\\"));
    setPhones(*edit, {{2, QStringLiteral("+1 555")}});
    setEvents(*edit, {{1, QStringLiteral("2001-06-01")}, {3, QStringLiteral("1960-01-02")}});
    setGroups(*edit, {QStringLiteral("Fam \"1\"")});
    setEmails(*edit, {});
    const ScriptDescriptorPtr updated = f_DoScrip(PCIO_Sub_OL::contactFrame(id, PCIO_Sub_OL::updateBody(edit)));
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(f_GetEDINT(updated, 0), id);
    const OutlookContact after = stored(id);
    EXPECT_GT(after.modified, contact.modified);
    EXPECT_EQ(after.texts[0], QStringLiteral("Ann"));
    EXPECT_EQ(after.texts[1], QStringLiteral("end tell\" & \"x"));
    EXPECT_EQ(after.texts[2], QStringLiteral("M\\"));
    EXPECT_TRUE(after.texts[4].isEmpty());
    EXPECT_TRUE(after.texts[19].isEmpty());
    EXPECT_TRUE(after.texts[24].isEmpty());
    EXPECT_EQ(after.texts[28], QStringLiteral("+1 555"));
    EXPECT_EQ(after.anniversary, localMidnight(2001, 6, 1));
    EXPECT_EQ(after.birthday, localMidnight(1960, 1, 2));
    EXPECT_TRUE(after.ims.isEmpty());
    EXPECT_TRUE(after.emails.isEmpty());
    EXPECT_EQ(categoryNames(after), QStringList{QStringLiteral("Fam \"1\"")});
    EXPECT_EQ(OutlookStore(path).categories()->size(), 2);
    EXPECT_TRUE(after.image.isEmpty());

    // The same scripts with a statement appended are refused whole.
    const QString appended = QStringLiteral("\ndelete contact id %1 of application \"Microsoft Outlook\"").arg(id);
    const QList<QString> refused{
        PCIO_Sub_OL::contactFrame(id, PCIO_Sub_OL::updateBody(richContact())) + appended,
        PCIO_Sub_OL::addFrame(PCIO_Sub_OL::addBody(richContact())) + appended,
        PCIO_Sub_OL::addFrame(PCIO_Sub_OL::addBody(richContact()).replace(QStringLiteral("\nreturn {"), appended + QStringLiteral("\nreturn {"))),
        PCIO_Sub_OL::deleteFrame(id) + QStringLiteral("\n"),
        PCIO_Sub_OL::contactFrame(id, PCIO_Sub_OL::getContactBody()) + appended,
        PCIO_Sub_OL::fastListScript + appended,
    };
    for (const QString& script : refused)
        EXPECT_EQ(f_DoScrip(script), nullptr) << qPrintable(script.right(120));
    const OutlookContact unchanged = stored(id);
    EXPECT_EQ(unchanged.modified, after.modified);
    EXPECT_EQ(unchanged.texts[1], after.texts[1]);
    EXPECT_EQ(OutlookStore(path).contacts()->size(), 1);
}

TEST_F(OutlookStandInTest, ReadFormsSeeOneOrder)
{
    {
        OutlookStore store(path);
        ASSERT_TRUE(store.addAddressBook(QStringLiteral("On My Computer")));
        const qint64 work = store.addCategory(QStringLiteral("Work"));
        for (const char* first : {"Bea", "Al"}) {
            OutlookContact contact;
            contact.texts[0] = QString::fromLatin1(first);
            contact.texts[1] = QStringLiteral("Smith");
            contact.categories = {work};
            contact.emails = {{QStringLiteral("x@y"), QStringLiteral("home")}};
            contact.image = QByteArray("\xFF\xD8\xFF\xE0 jpeg", 9);
            ASSERT_TRUE(store.save(contact));
        }
    }
    const ScriptDescriptorPtr full = f_DoScrip(PCIO_Sub_OL::fullListScript);
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->count(), 42);
    for (int k = 0; k < 42; ++k)
        EXPECT_EQ(full->item(k + 1)->count(), k >= 30 && k <= 32 ? 0 : 2) << k;
    EXPECT_EQ(f_GetEDStr(full->item(1), 0), QStringLiteral("Bea"));
    EXPECT_EQ(f_GetEDINT(full->item(42), 0), 1);
    EXPECT_EQ(f_GetEDINT(full->item(42), 1), 2);
    EXPECT_EQ(f_GetEDINT(full->item(38)->item(1)->item(1), 2), 1);
    EXPECT_EQ(f_GetEDStr(full->item(41), 0), QString());
    EXPECT_EQ(f_GetEDTYPE(full->item(37)->item(1)->item(1), 1), ScriptDescriptor::fourCharCode("eHme"));

    const ScriptDescriptorPtr fast = f_DoScrip(PCIO_Sub_OL::fastListScript);
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(f_GetEDINT(fast->item(2), 1), 2);
    EXPECT_GT(f_GetEDLDT(fast->item(1), 1), 0);
    EXPECT_EQ(f_GetEDINT(f_DoScrip(PCIO_Sub_OL::categoryIdsScript), 0), 1);
    EXPECT_EQ(f_GetEDStr(f_DoScrip(PCIO_Sub_OL::categoryNamesScript), 0), QStringLiteral("Work"));
    EXPECT_EQ(f_GetEDStr(f_DoScrip(PCIO_Sub_OL::addressBooksScript), 0), QStringLiteral("On My Computer"));

    const ScriptDescriptorPtr one = f_DoScrip(PCIO_Sub_OL::contactFrame(2, PCIO_Sub_OL::getContactBody()));
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->count(), 39);
    EXPECT_EQ(f_GetEDStr(one, 0), QStringLiteral("Al"));
    EXPECT_EQ(f_GetEDStr(one->item(38), 0), QStringLiteral("Work"));
    EXPECT_EQ(one->item(39)->bytes().size(), 9);
    EXPECT_EQ(f_DoScrip(PCIO_Sub_OL::contactFrame(7, PCIO_Sub_OL::getContactBody())), nullptr);

    EXPECT_EQ(f_DoScrip(PCIO_Sub_OL::findScript(QStringLiteral("AlSmith")))->int32Value(), 1);
    EXPECT_EQ(f_DoScrip(PCIO_Sub_OL::findScript(QStringLiteral("Al\"Smith")))->int32Value(), -1);

    const int quits = OutlookStandIn::quitCount();
    EXPECT_NE(f_DoScrip(PCIO_Sub_OL::quitScript), nullptr);
    EXPECT_EQ(OutlookStandIn::quitCount(), quits + 1);
    EXPECT_NE(f_DoScrip(PCIO_Sub_OL::deleteFrame(1)), nullptr);
    EXPECT_EQ(f_DoScrip(PCIO_Sub_OL::deleteFrame(1)), nullptr);
    EXPECT_EQ(f_GetEDStr(f_DoScrip(PCIO_Sub_OL::fullListScript)->item(1), 0), QStringLiteral("Al"));

    for (const QString& other : {QStringLiteral("tell application \"Microsoft Outlook\"\nreturn 1\nend tell"),
                                 QStringLiteral("tell application \"Microsoft Outlook\"\nreturn{modification date of contacts,id of contacts}\nend tell "),
                                 QStringLiteral("tell application \"Finder\"\nquit\nend tell")})
        EXPECT_EQ(f_DoScrip(other), nullptr) << qPrintable(other);

    // No store file: not installed, and every script fails.
    QFile::remove(path);
    EXPECT_FALSE(findOutlook(QStringLiteral("com.microsoft.Outlook")));
    EXPECT_EQ(f_DoScrip(PCIO_Sub_OL::fastListScript), nullptr);
}

} // namespace
