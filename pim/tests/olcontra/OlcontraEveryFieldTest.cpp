// A contact holding every property Olcontra carries goes from Outlook's
// stand-in to the emulated phone and from there into a second, empty
// Outlook, and comes back equal property by property. What cannot come
// back as it went is named in the table beside its property.
#include "PimoraManager.h"
#include "QXContactIO.h"

#include "DCTestDevice.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "PCLogControl.h"
#include "OutlookStandIn.h"
#include "OutlookStore.h"
#include "TervaneHostRunner.h"

#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

#include <gtest/gtest.h>

namespace {

const QString testPlugIns = QStringLiteral(OLCONTRA_TEST_PLUGINS_DIR);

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

// The text properties by their place in the script vocabulary, each with
// the value it leaves with and the value it comes back with.
struct TextField
{
    int index;
    const char* name;
    const char* sent;
    const char* back;
};

// The note's markup is dropped on the way to the phone: the phone keeps
// plain text only. The conversion carries the first ten phone properties;
// the custom phones 2 to 4 stay in the Outlook they were typed into.
const TextField textFields[] = {
    {0, "first name", "Zo\u00eb", "Zo\u00eb"},
    {1, "last name", "\u00c5ngstr\u00f6m \"Q\"", "\u00c5ngstr\u00f6m \"Q\""},
    {2, "middle name", "Maria", "Maria"},
    {3, "suffix", "Jr.", "Jr."},
    {4, "company", "Acme \\ Sons", "Acme \\ Sons"},
    {5, "job title", "CTO", "CTO"},
    {6, "department", "R&D", "R&D"},
    {7, "home street address", "1 Home St\nFlat 2", "1 Home St\nFlat 2"},
    {8, "home city", "Hometown", "Hometown"},
    {9, "home state", "HS", "HS"},
    {10, "home country", "Homeland", "Homeland"},
    {11, "home zip", "H1", "H1"},
    {12, "business street address", "2 Work Rd", "2 Work Rd"},
    {13, "business city", "Worktown", "Worktown"},
    {14, "business state", "WS", "WS"},
    {15, "business country", "Workland", "Workland"},
    {16, "business zip", "W2", "W2"},
    {17, "home web page", "http://home.example", "http://home.example"},
    {18, "business web page", "http://work.example", "http://work.example"},
    {19, "note", "<p>Note <b>bold</b></p>", "Note bold"},
    {20, "phone", "100", "100"},
    {21, "home phone number", "101", "101"},
    {22, "other home phone number", "102", "102"},
    {23, "home fax number", "103", "103"},
    {24, "business phone number", "104", "104"},
    {25, "other business phone number", "105", "105"},
    {26, "business fax number", "106", "106"},
    {27, "pager number", "107", "107"},
    {28, "mobile number", "108", "108"},
    {29, "assistant phone number", "109", "109"},
    {30, "custom phone 2", "110", ""},
    {31, "custom phone 3", "111", ""},
    {32, "custom phone 4", "112", ""},
};

class OlcontraEveryFieldTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        if (qEnvironmentVariableIsSet("OLCONTRA_TEST_LOG"))
            PCLogControl::setTestLineSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<DCTestDevice>(QString::fromStdString(host.baseURL()));
        device->setUUID(QStringLiteral("emulated-phone"));
        phone = phonio::QXContactIO::initWithDevice(device);
    }
    void TearDown() override
    {
        manager.reset();
        phone.reset();
        device.reset();
        EXPECT_EQ(host.stop(), 0) << host.log();
        OBLHomeTest::TearDown();
    }

    // A Pimora of its own (its own state) over the Outlook at path.
    void useOutlook(const QString& path, const QString& state)
    {
        manager.reset();
        OutlookStore::setDatabasePath(path);
        ASSERT_TRUE(OutlookStore(path, true).isOpen());
        manager = std::make_unique<PimoraManager>(testPlugIns, homePath() + state);
        manager->initWithID(device, QString(), false);
    }

    bool runFirstSync()
    {
        manager->setSyncRules(IPimora::OutlookContacts, 1);
        if (!manager->startSync(IPimora::OutlookContacts))
            return false;
        EXPECT_TRUE(obltest::spinUntil(
            [&] {
                return manager->getSyncProcess(IPimora::OutlookContacts) == 100
                       || manager->getSyncStatus(IPimora::OutlookContacts) == IPimora::Failed;
            },
            120000));
        const bool done = manager->getSyncProcess(IPimora::OutlookContacts) == 100;
        manager->stopSync(IPimora::OutlookContacts);
        return done;
    }

    int phoneContactCount()
    {
        int count = 0;
        for (const auto& row : std::any_cast<phonio::QXContactIO::MetaDataList>(phone->getList()))
            count += row && row->iDeleted() == 0 ? 1 : 0;
        return count;
    }

    static QStringList categoryNames(OutlookStore& store, const QList<qint64>& ids)
    {
        QStringList names;
        const QList<OutlookCategory> categories = store.categories().value_or(QList<OutlookCategory>());
        for (const qint64 id : ids) {
            for (const OutlookCategory& category : categories) {
                if (category.id == id)
                    names.append(category.name);
            }
        }
        return names;
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<DCTestDevice> device;
    std::unique_ptr<PimoraManager> manager;
    std::unique_ptr<phonio::QXContactIO> phone;
};

TEST_F(OlcontraEveryFieldTest, EveryPropertyComesBackIntoAnEmptyOutlook)
{
    const QString first = homePath() + QStringLiteral("/Outlook/First.sqlite");
    const QString second = homePath() + QStringLiteral("/Outlook/Second.sqlite");
    useOutlook(first, QStringLiteral("/PimoraFirst"));
    OutlookContact original;
    {
        OutlookStore store(first);
        original.categories = {store.addCategory(QStringLiteral("Work, Team")), store.addCategory(QStringLiteral("Golf"))};
        for (const TextField& field : textFields)
            original.texts[std::size_t(field.index)] = QString::fromUtf8(field.sent);
        original.birthday = localMidnight(1975, 3, 4);
        original.anniversary = localMidnight(2000, 7, 8);
        for (const char* service : {"AIM", "MSN", "Yahoo", "Skype", "QQ", "GoogleTalk", "ICQ", "Jabber"})
            original.ims.append({QStringLiteral("zoe.") + QString::fromLatin1(service).toLower(), QString::fromLatin1(service)});
        original.emails = {{QStringLiteral("z@work.example"), QStringLiteral("work")},
                           {QStringLiteral("z@home.example"), QStringLiteral("home")},
                           {QStringLiteral("z@other.example"), QStringLiteral("other")}};
        original.image = pngPicture();
        ASSERT_TRUE(store.save(original));
    }
    ASSERT_TRUE(runFirstSync());
    ASSERT_EQ(phoneContactCount(), 1);

    // The emulated phone stamps none of its contacts; a real one lists each
    // with the time it was last written.
    for (const auto& row : std::any_cast<phonio::QXContactIO::MetaDataList>(phone->getList())) {
        auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(row->lID()));
        contact->metadata()->setSSync4(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        contact->metadata()->setBitmap_1(contact->metadata()->bitmap_1() | (1u << WSPSRawContactMetaData::ksSync4));
        ASSERT_TRUE(phone->editRecord(contact).has_value());
    }
    useOutlook(second, QStringLiteral("/PimoraSecond"));
    ASSERT_TRUE(runFirstSync());

    OutlookStore store(second);
    const auto contacts = store.contacts();
    ASSERT_TRUE(contacts.has_value());
    ASSERT_EQ(contacts->size(), 1);
    const OutlookContact& back = contacts->first();
    for (const TextField& field : textFields)
        EXPECT_EQ(back.texts[std::size_t(field.index)], QString::fromUtf8(field.back)) << field.name;
    EXPECT_EQ(back.birthday, original.birthday);
    EXPECT_EQ(back.anniversary, original.anniversary);
    EXPECT_EQ(back.ims, original.ims);
    EXPECT_EQ(back.emails, original.emails);
    EXPECT_EQ(categoryNames(store, back.categories), (QStringList{QStringLiteral("Work, Team"), QStringLiteral("Golf")}));
    // The picture comes back re-encoded as JPEG, the same size.
    EXPECT_TRUE(back.image.startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QImage::fromData(back.image).size(), QSize(6, 4));
    // Nothing doubled on the phone.
    EXPECT_EQ(phoneContactCount(), 1);
}

} // namespace
