// Whole runs of the real Pimora loading Olcontra and Phonio from a plug-ins
// folder of the tests' own, between the Outlook stand-in and the emulated
// phone: a contact of every kind of field goes to the phone and comes back
// whole; a failing full list falls back to the fast list; a failed read
// fails the run and leaves the phone alone.
#include "PHIO_Sub_OL.h"
#include "PimoraManager.h"
#include "QXContactIO.h"

#include "DCTestDevice.h"
#include "OBLSpinUntil.h"
#include "PCLogControl.h"
#include "OBLTemporaryHome.h"
#include "OutlookStandIn.h"
#include "OutlookStore.h"
#include "TervaneHostRunner.h"
#include "ScriptDescriptor.h"

#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSNote.h"
#include "WSCollectionOfPSOrganization.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSCollectionOfPSStructuredPostal.h"
#include "WSCollectionOfPSWebsite.h"
#include "WSPSContactGroup.h"
#include "WSPSEmail.h"
#include "WSPSEvent.h"
#include "WSPSGroupMembership.h"
#include "WSPSIm.h"
#include "WSPSNote.h"
#include "WSPSOrganization.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"
#include "WSPSStructuredPostal.h"
#include "WSPSWebsite.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QString testPlugIns = QStringLiteral(OLCONTRA_TEST_PLUGINS_DIR);

template <class T>
QList<std::shared_ptr<T>> itemsOf(const std::optional<QList<std::shared_ptr<T>>>& list)
{
    return list.value_or(QList<std::shared_ptr<T>>());
}

QByteArray pngPicture()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

qint64 localMidnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0)).toMSecsSinceEpoch();
}

// An Outlook contact with every property the plug-in carries.
OutlookContact everyField(qint64 work)
{
    OutlookContact contact;
    const char* const texts[] = {"Zo\u00eb", "\u00c5ngstr\u00f6m", "M", "Jr.", "Acme", "CTO", "R&D", "1 Home St", "Hometown",
                                 "HS", "Homeland", "H1", "2 Work Rd", "Worktown", "WS", "Workland", "W2", "http://home.example",
                                 "http://work.example", "<p>Note <b>bold</b></p>", "100", "101", "102", "103", "104", "105",
                                 "106", "107", "108", "109"};
    for (int k = 0; k < 30; ++k)
        contact.texts[std::size_t(k)] = QString::fromUtf8(texts[k]);
    contact.birthday = localMidnight(1975, 3, 4);
    contact.anniversary = localMidnight(2000, 7, 8);
    contact.ims = {{QStringLiteral("zoe.sky"), QStringLiteral("Skype")}};
    contact.emails = {{QStringLiteral("z@work.example"), QStringLiteral("work")}, {QStringLiteral("z@home.example"), QStringLiteral("home")}};
    contact.categories = {work};
    contact.image = pngPicture();
    return contact;
}

class OlcontraOnEmulatedPhoneTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        if (qEnvironmentVariableIsSet("OLCONTRA_TEST_LOG"))
            PCLogControl::setTestLineSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
        outlookPath = homePath() + QStringLiteral("/Outlook/Outlook.sqlite");
        OutlookStore::setDatabasePath(outlookPath);
        ASSERT_TRUE(OutlookStore(outlookPath, true).isOpen());
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<DCTestDevice>(QString::fromStdString(host.baseURL()));
        // The phone's identity names the state file.
        device->setUUID(QStringLiteral("emulated-phone"));
        manager = std::make_unique<PimoraManager>(testPlugIns, homePath() + QStringLiteral("/Pimora"));
        manager->initWithID(device, QString(), false);
        phone = phonio::QXContactIO::initWithDevice(device);
    }
    void TearDown() override
    {
        OutlookStandIn::failNextScripts(0);
        manager.reset();
        phone.reset();
        device.reset();
        EXPECT_EQ(host.stop(), 0) << host.log();
        OBLHomeTest::TearDown();
    }

    // One run of the Outlook contacts under a rule as the pages number
    // them; the status it ended with.
    int run(int rule)
    {
        manager->setSyncRules(IPimora::OutlookContacts, rule);
        EXPECT_TRUE(manager->startSync(IPimora::OutlookContacts));
        EXPECT_TRUE(obltest::spinUntil(
            [&] {
                return manager->getSyncProcess(IPimora::OutlookContacts) == 100
                       || manager->getSyncStatus(IPimora::OutlookContacts) == IPimora::Failed;
            },
            120000));
        const int status = manager->getSyncProcess(IPimora::OutlookContacts) == 100 ? IPimora::Running
                                                                                    : manager->getSyncStatus(IPimora::OutlookContacts);
        manager->stopSync(IPimora::OutlookContacts);
        return status;
    }

    QList<std::shared_ptr<WSPSRawContact>> phoneContacts()
    {
        QList<std::shared_ptr<WSPSRawContact>> contacts;
        const std::any rows = phone->getList();
        for (const auto& row : std::any_cast<phonio::QXContactIO::MetaDataList>(rows)) {
            if (!row || row->iDeleted() != 0)
                continue;
            const std::any contact = phone->getRecord(row->lID());
            if (const auto* raw = std::any_cast<std::shared_ptr<WSPSRawContact>>(&contact))
                contacts.append(*raw);
        }
        return contacts;
    }

    QString groupTitle(qint64 id)
    {
        const std::any groups = phone->getGroupList();
        for (const auto& group : std::any_cast<QList<std::shared_ptr<WSPSContactGroup>>>(groups)) {
            if (group && group->lID() == id)
                return group->sTitle();
        }
        return {};
    }

    QString outlookPath;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<DCTestDevice> device;
    std::unique_ptr<PimoraManager> manager;
    std::unique_ptr<phonio::QXContactIO> phone;
};

TEST_F(OlcontraOnEmulatedPhoneTest, AContactGoesToThePhoneAndComesBackWhole)
{
    OutlookContact original;
    {
        OutlookStore store(outlookPath);
        const qint64 work = store.addCategory(QStringLiteral("Work, Team"));
        const qint64 favorites = store.addCategory(QStringLiteral("Zelto Favorites"));
        original = everyField(work);
        original.categories.append(favorites);
        ASSERT_TRUE(store.save(original));
    }
    ASSERT_EQ(run(1), IPimora::Running);

    const auto contacts = phoneContacts();
    ASSERT_EQ(contacts.size(), 1);
    const auto contact = contacts.first();
    EXPECT_EQ(contact->structuredName()->sGivenName(), QString::fromUtf8("Zo\u00eb"));
    EXPECT_EQ(contact->structuredName()->sFamilyName(), QString::fromUtf8("\u00c5ngstr\u00f6m"));
    EXPECT_EQ(contact->metadata()->iStarred(), 1);
    const auto memberships = itemsOf(contact->groupMemberships() ? contact->groupMemberships()->PSGroupMemberships() : std::nullopt);
    ASSERT_EQ(memberships.size(), 1);
    EXPECT_EQ(groupTitle(memberships.first()->lGroupRowID()), QStringLiteral("Work, Team"));
    ASSERT_NE(contact->photo(), nullptr);
    EXPECT_TRUE(QByteArray::fromBase64(contact->photo()->bytePhoto().toLatin1()).startsWith("\xFF\xD8\xFF"));
    const auto ims = itemsOf(contact->ims()->PSIms());
    ASSERT_EQ(ims.size(), 1);
    EXPECT_EQ(ims.first()->iProtocol(), 3);
    EXPECT_EQ(itemsOf(contact->phones()->PSPhones()).size(), 10);
    EXPECT_EQ(itemsOf(contact->notes()->PSNotes()).first()->sNote(), QStringLiteral("Note bold"));
    const auto postals = itemsOf(contact->structuredPostals()->PSStructuredPostals());
    ASSERT_EQ(postals.size(), 2);
    EXPECT_EQ(postals.first()->sRegion(), QStringLiteral("HS"));

    // The phone's copy, edited there, is written back to Outlook: every
    // field the same, the picture as JPEG and the note without its markup.
    contact->metadata()->setSSync4(QDateTime::currentDateTimeUtc().addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    contact->metadata()->setBitmap_1(contact->metadata()->bitmap_1() | (1u << WSPSRawContactMetaData::ksSync4));
    ASSERT_TRUE(phone->editRecord(contact).has_value());
    ASSERT_EQ(run(2), IPimora::Running);

    OutlookStore store(outlookPath);
    const auto back = store.contact(original.id);
    ASSERT_TRUE(back.has_value());
    EXPECT_GT(back->modified, original.modified);
    for (int k = 0; k < OutlookContact::textCount; ++k) {
        const QString expected = k == 19 ? QStringLiteral("Note bold") : original.texts[std::size_t(k)];
        EXPECT_EQ(back->texts[std::size_t(k)], expected) << k;
    }
    EXPECT_EQ(back->birthday, original.birthday);
    EXPECT_EQ(back->anniversary, original.anniversary);
    EXPECT_EQ(back->ims, original.ims);
    EXPECT_EQ(back->emails, original.emails);
    EXPECT_EQ(back->categories, original.categories);
    EXPECT_TRUE(back->image.startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QImage::fromData(back->image).size(), QSize(6, 4));
    EXPECT_EQ(store.contacts()->size(), 1);
    EXPECT_EQ(phoneContacts().size(), 1);
}

TEST_F(OlcontraOnEmulatedPhoneTest, AFailingFullListFallsBackToTheFastList)
{
    {
        OutlookStore store(outlookPath);
        OutlookContact contact;
        contact.texts[0] = QStringLiteral("Fast");
        contact.texts[28] = QStringLiteral("+1 555");
        contact.image = pngPicture();
        ASSERT_TRUE(store.save(contact));
    }
    OutlookStandIn::failNextScripts(1);
    ASSERT_EQ(run(1), IPimora::Running);
    const auto contacts = phoneContacts();
    ASSERT_EQ(contacts.size(), 1);
    EXPECT_EQ(contacts.first()->structuredName()->sGivenName(), QStringLiteral("Fast"));
    EXPECT_EQ(itemsOf(contacts.first()->phones()->PSPhones()).first()->sNumber(), QStringLiteral("+1 555"));
    EXPECT_TRUE(QByteArray::fromBase64(contacts.first()->photo()->bytePhoto().toLatin1()).startsWith("\xFF\xD8\xFF"));
}

TEST_F(OlcontraOnEmulatedPhoneTest, AFailedReadFailsTheRunAndLeavesThePhone)
{
    {
        OutlookStore store(outlookPath);
        OutlookContact contact;
        contact.texts[0] = QStringLiteral("Kept");
        ASSERT_TRUE(store.save(contact));
    }
    // The full list and the fast list both fail.
    OutlookStandIn::failNextScripts(2);
    EXPECT_EQ(run(1), IPimora::Failed);
    EXPECT_TRUE(phoneContacts().isEmpty());
    EXPECT_EQ(OutlookStore(outlookPath).contacts()->size(), 1);
}

// A single-contact read of a contact named first in the categories.
ScriptDescriptorPtr singleList(const QString& first, const QStringList& categories)
{
    QList<ScriptDescriptorPtr> items;
    items.append(ScriptDescriptor::text(first));
    for (int k = 1; k <= 36; ++k)
        items.append(ScriptDescriptor::enumerator(ScriptDescriptor::fourCharCode("msng")));
    QList<ScriptDescriptorPtr> names;
    for (const QString& name : categories)
        names.append(ScriptDescriptor::text(name));
    items.append(ScriptDescriptor::list(names));
    items.append(ScriptDescriptor::enumerator(ScriptDescriptor::fourCharCode("msng")));
    return ScriptDescriptor::list(items);
}

TEST_F(OlcontraOnEmulatedPhoneTest, PhoneSideStarsGroupsAndRecords)
{
    PHIO_Sub_OL side(phone.get());
    auto row = std::make_shared<OL_PCOB>();
    row->m_idS[0] = QStringLiteral("Row");
    row->m_idS[37] = QStringList{QStringLiteral("Zelto Favorites"), QStringLiteral("Work")};
    QxBackItem rowRecord;
    ASSERT_EQ(side.f_AddN(row, &rowRecord), 0);
    EXPECT_GT(rowRecord.nIDPH, 0);

    QxBackItem singleRecord;
    ASSERT_EQ(side.f_Add(singleList(QStringLiteral("Single"), {QStringLiteral("Zelto Favorites")}), &singleRecord), 0);

    QHash<QString, std::shared_ptr<WSPSRawContact>> byName;
    for (const auto& contact : phoneContacts())
        byName.insert(contact->structuredName()->sGivenName(), contact);
    ASSERT_EQ(byName.size(), 2);
    // Rows carry the favourites as the star; single reads as a group.
    EXPECT_EQ(byName[QStringLiteral("Row")]->metadata()->iStarred(), 1);
    QStringList rowGroups;
    for (const auto& membership : itemsOf(byName[QStringLiteral("Row")]->groupMemberships()->PSGroupMemberships()))
        rowGroups.append(groupTitle(membership->lGroupRowID()));
    EXPECT_EQ(rowGroups, QStringList{QStringLiteral("Work")});
    EXPECT_NE(byName[QStringLiteral("Single")]->metadata()->iStarred(), 1);
    QStringList singleGroups;
    for (const auto& membership : itemsOf(byName[QStringLiteral("Single")]->groupMemberships()->PSGroupMemberships()))
        singleGroups.append(groupTitle(membership->lGroupRowID()));
    EXPECT_EQ(singleGroups, QStringList{QStringLiteral("Zelto Favorites")});

    // An existing contact edited from a row without categories leaves its groups.
    row->m_idS[37].reset();
    QxBackItem edited;
    ASSERT_EQ(side.f_SetN(row, rowRecord.nIDPH, 0, &edited), 0);
    EXPECT_EQ(edited.nIDPH, rowRecord.nIDPH);
    const std::any after = phone->getRecord(rowRecord.nIDPH);
    const auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(after);
    EXPECT_TRUE(itemsOf(contact->groupMemberships() ? contact->groupMemberships()->PSGroupMemberships() : std::nullopt).isEmpty());
    EXPECT_EQ(contact->metadata()->iStarred(), 0);

    // Queued adds are filled in order; the edit list names every contact.
    QList<QxBackItem> queued(3);
    for (int i = 0; i < 3; ++i) {
        auto more = std::make_shared<OL_PCOB>();
        more->m_idS[0] = QStringLiteral("Queued %1").arg(i);
        ASSERT_EQ(side.f_AddExN(more, &queued[i]), 0);
    }
    ASSERT_EQ(side.f_GetAddData(queued.data(), 3), 3);
    for (const QxBackItem& record : queued)
        EXPECT_GT(record.nIDPH, 0);
    // The phone stamps every change of its own account's contacts, as its
    // contacts application does; a stamp the writer sets is the one kept.
    contact->metadata()->setSSync4(QStringLiteral("2030-01-02 03:04:05"));
    contact->metadata()->setBitmap_1(contact->metadata()->bitmap_1() | (1u << WSPSRawContactMetaData::ksSync4));
    ASSERT_TRUE(phone->editRecord(contact).has_value());
    const auto list = side.f_GetEditList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->f_Count(), 5);
    int stampedHere = 0;
    for (qint64 i = 0; i < list->f_Count(); ++i) {
        const QxBackItem* record = list->f_GetBackByIndex(i);
        EXPECT_GT(record->ldtPH, 0);
        if (record->nIDPH == rowRecord.nIDPH) {
            ++stampedHere;
            EXPECT_EQ(record->ldtPH, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), QTimeZone::utc()).toMSecsSinceEpoch());
        }
    }
    EXPECT_EQ(stampedHere, 1);

    // A deletion the phone refuses is told.
    EXPECT_EQ(side.f_Del(queued[0].nIDPH, 0), 0);
    EXPECT_EQ(side.f_Del(queued[0].nIDPH + 1000, 0), -1);
    EXPECT_EQ(phoneContacts().size(), 4);
}

TEST_F(OlcontraOnEmulatedPhoneTest, APhoneContactReachesOutlookWithItsGroupsAndStar)
{
    {
        PHIO_Sub_OL side(phone.get());
        auto row = std::make_shared<OL_PCOB>();
        row->m_idS[0] = QStringLiteral("Pat");
        row->m_idS[28] = QStringLiteral("+44 1");
        row->m_idS[37] = QStringList{QStringLiteral("Friends, old"), QStringLiteral("Zelto Favorites")};
        QxBackItem record;
        ASSERT_EQ(side.f_AddN(row, &record), 0);
        const auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(record.nIDPH));
        contact->metadata()->setSSync4(QStringLiteral("2030-01-02 03:04:05"));
        contact->metadata()->setBitmap_1(contact->metadata()->bitmap_1() | (1u << WSPSRawContactMetaData::ksSync4));
        ASSERT_TRUE(phone->editRecord(contact).has_value());
    }
    ASSERT_EQ(run(1), IPimora::Running);

    OutlookStore store(outlookPath);
    const auto contacts = store.contacts();
    ASSERT_TRUE(contacts.has_value());
    ASSERT_EQ(contacts->size(), 1);
    const OutlookContact& contact = contacts->first();
    EXPECT_EQ(contact.texts[0], QStringLiteral("Pat"));
    EXPECT_EQ(contact.texts[28], QStringLiteral("+44 1"));
    QStringList names;
    const QList<OutlookCategory> categories = store.categories().value_or(QList<OutlookCategory>());
    for (const qint64 id : contact.categories) {
        for (const OutlookCategory& category : categories) {
            if (category.id == id)
                names.append(category.name);
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Friends, old"), QStringLiteral("Zelto Favorites")}));
    EXPECT_EQ(phoneContacts().size(), 1);
}

} // namespace
