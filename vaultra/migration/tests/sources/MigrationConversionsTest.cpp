// The conversions of iPhone backup records into the phone's records, each
// over records written as the reader makes them, under a pinned time zone
// east of UTC (Tokyo, no summer time) so that local dates differ from UTC
// ones where it matters.
#include "BookmarkSyncApple.h"
#include "CPBitmap.h"
#include "MessageSyncApple.h"
#include "ToWSPSCalEvent.h"
#include "ToWSPSRawContact.h"
#include "WallpaperSyncMigrationPhone.h"
#include "WSListItems.h"
#include "WSPresence.h"

#include "WSBrowserBookmark.h"
#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSReminder.h"
#include "WSCollectionOfPSStructuredPostal.h"
#include "WSPSCalEvent.h"
#include "WSPSEmail.h"
#include "WSPSEvent.h"
#include "WSPSGroupMembership.h"
#include "WSPSIm.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSReminder.h"
#include "WSPSStructuredName.h"
#include "WSPSStructuredPostal.h"
#include "WSSMSMessage.h"

#include <QBuffer>
#include <QImage>
#include <QTimeZone>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

const QDateTime epoch2001(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class MigrationConversions : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Tokyo");
    }
    void TearDown() override
    {
        if (m_savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_savedTz);
    }

private:
    QByteArray m_savedTz;
};

TEST_F(MigrationConversions, phoneListsBecomePhonesOfTheirTypeInListOrder)
{
    const QVariantMap record = {
        {"Car", QStringList{"+9"}},
        {"HomeFax", QStringList{"+5"}},
        {"Mobile", QStringList{"+2a", "+2b"}},
        {"CompanyMain", QStringList{"+10"}},
        {"Assistant", QStringList{"+19"}},
        {"Other", QStringList{"+7"}},
    };
    const auto phones = wsListItems(ToWSCollectionOfPSPhone(record)->PSPhones());
    QStringList seen;
    for (const auto& phone : phones) {
        seen << phone->sNumber() + u'/' + QString::number(phone->iType());
        EXPECT_EQ(phone->bitmap_1(), 0x80u | 0x10u);
    }
    EXPECT_EQ(seen, (QStringList{"+2a/2", "+2b/2", "+5/5", "+7/7", "+10/10", "+9/9", "+19/19"}));

    // A home fax and a car phone alone: two phones, types 5 and 9.
    const auto contact = ToWSPSRawContact({{"HomeFax", QStringList{"+5"}}, {"Car", QStringList{"+9"}}}, -1);
    ASSERT_TRUE(contact->phones());
    EXPECT_EQ(wsListItems(contact->phones()->PSPhones()).size(), 2);
    EXPECT_TRUE(WSPresence::has(*contact, WSPSRawContact::kphones));
    EXPECT_FALSE(ToWSCollectionOfPSPhone({{"GivenName", "Ann"}}));
}

TEST_F(MigrationConversions, contactDatesKeepTheirDayAndYearlessAnniversariesTakeThisYear)
{
    const int thisYear = QDate::currentDate().year();
    const QVariantMap record = {
        {"Birthday", utc(1604, 5, 6, 12)},
        {"Anniversary", QVariantList{utc(1604, 3, 14, 12), utc(1999, 12, 31, 12)}},
        // 20:00 UTC is the next day in Tokyo.
        {"OtherEvents", QVariantList{utc(2010, 7, 8, 20)}},
    };
    QStringList seen;
    for (const auto& event : wsListItems(ToWSCollectionOfPSEvent(record)->PSEvents())) {
        seen << event->sStartDate() + u'/' + QString::number(event->iType());
        EXPECT_EQ(event->bitmap_1(), 0x80u | 0x10u);
    }
    EXPECT_EQ(seen, (QStringList{"1604-05-06/3", QStringLiteral("%1-03-14/1").arg(thisYear), "1999-12-31/1",
                                 "2010-07-09/2"}));
}

TEST_F(MigrationConversions, instantMessagingNeedsAUsernameAndMapsItsService)
{
    struct Case
    {
        QVariantMap entry;
        bool kept;
        int protocol;
        bool protocolFlagged;
        QString custom;
    };
    const Case cases[] = {
        {{{"username", "a"}, {"service", "Skype"}}, true, 3, true, {}},
        {{{"username", "a"}, {"service", "Jabber"}}, true, 7, true, {}},
        // AIM is the phone's default protocol 0 and travels without its flag.
        {{{"username", "a"}, {"service", "AIM"}}, true, 0, false, {}},
        {{{"username", "a"}, {"service", "Threema"}}, true, -1, true, "Threema"},
        {{{"username", "a"}}, true, -1, true, {}},
        {{{"service", "Skype"}}, false, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.value("service").toString().toStdString());
        const auto ims = ToWSCollectionOfPSIm({{"IM", QVariantList{c.entry}}});
        if (!c.kept) {
            EXPECT_FALSE(ims);
            continue;
        }
        const auto im = wsListItems(ims->PSIms()).value(0);
        ASSERT_TRUE(im);
        EXPECT_EQ(im->sData(), "a");
        EXPECT_EQ(im->iProtocol(), c.protocol);
        EXPECT_EQ(WSPresence::has(*im, WSPSIm::kiProtocol), c.protocolFlagged);
        EXPECT_EQ(im->sCustomProtocol(), c.custom);
        EXPECT_EQ(WSPresence::has(*im, WSPSIm::ksCustomProtocol), !c.custom.isEmpty());
    }
}

TEST_F(MigrationConversions, contactPartsCarryWhatTheRecordHas)
{
    const QVariantMap record = {
        {"GivenName", "Ann"},
        {"FamilyName", "Lee"},
        {"PhoneticGivenName", "an"},
        {"Email1", QStringList{"ann@work"}},
        {"Email2", QStringList{"ann@home"}},
        {"Email3", QStringList{"ann@other"}},
        {"HomeAddress", QVariantList{QVariantMap{{"City", "Town"}, {"ZIP", "123"}}, QVariantMap{{"Floor", "2"}}}},
        {"WorkAddress", QVariantList{QVariantMap{{"Street", "1 Road"}}}},
        {"Group", QStringList{"Family", "Work"}},
        {"Favorite", "1"},
    };
    const auto contact = ToWSPSRawContact(record, 42);
    EXPECT_EQ(contact->bitmap_1(), 0x1000u | 0x2000u | 0x1u | 0x4u | 0x10u);

    const auto name = contact->structuredName();
    EXPECT_EQ(name->bitmap_1(), 0x40u | 0x80u);
    EXPECT_EQ(name->sGivenName(), "Ann");
    EXPECT_TRUE(name->sPhoneticGivenName().isNull());

    QStringList emails;
    for (const auto& email : wsListItems(contact->emails()->PSEmails()))
        emails << email->sEmailAddr() + u'/' + QString::number(email->iEmailType());
    EXPECT_EQ(emails, (QStringList{"ann@work/2", "ann@home/1", "ann@other/3"}));

    // An address without a known part is left out.
    const auto postals = wsListItems(contact->structuredPostals()->PSStructuredPostals());
    ASSERT_EQ(postals.size(), 2);
    EXPECT_EQ(postals[0]->sCity(), "Town");
    EXPECT_EQ(postals[0]->sPostCode(), "123");
    EXPECT_EQ(postals[0]->iType(), 1);
    EXPECT_EQ(postals[0]->bitmap_1(), 0x40u | 0x1000u | 0x10u);
    EXPECT_EQ(postals[1]->sStreet(), "1 Road");
    EXPECT_EQ(postals[1]->iType(), 2);

    // Groups travel by name, without a group id.
    QStringList groups;
    for (const auto& membership : wsListItems(contact->groupMemberships()->PSGroupMemberships())) {
        groups << membership->sGroupSourceID();
        EXPECT_FALSE(WSPresence::has(*membership, WSPSGroupMembership::klGroupRowID));
    }
    EXPECT_EQ(groups, (QStringList{"Family", "Work"}));

    const auto metadata = contact->metadata();
    EXPECT_EQ(metadata->bitmap_1(), 0x1u | 0x8u | 0x80u);
    EXPECT_EQ(metadata->iStarred(), 1);
    EXPECT_EQ(metadata->lID(), 42);

    // A new contact: metadata without an id; nothing else from an empty record.
    const auto empty = ToWSPSRawContact({}, -1);
    EXPECT_EQ(empty->bitmap_1(), 0x10u);
    EXPECT_EQ(empty->metadata()->bitmap_1(), 0x1u);
}

TEST_F(MigrationConversions, largePhotosAreSentSmallerAsJpegOthersUnchanged)
{
    const QByteArray large = encoded(filled(1600, 1200, QColor(200, 30, 30)), "PNG");
    const auto photo = ToWSPSPhoto({{"Photo", large}}, 7);
    EXPECT_EQ(photo->bitmap_1(), 0x2u | 0x20u);
    EXPECT_EQ(photo->lRawContactId(), 7);
    const QByteArray sent = QByteArray::fromBase64(photo->bytePhoto().toLatin1());
    EXPECT_TRUE(sent.startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QImage::fromData(sent).size(), QSize(720, 540));

    struct Case
    {
        const char* name;
        QByteArray data;
    };
    const Case unchanged[] = {
        {"640 x 480", encoded(filled(640, 480, Qt::green), "PNG")},
        {"720 x 720", encoded(filled(720, 720, Qt::green), "PNG")},
        {"not an image", QByteArray("\xFF\xD8\xFF", 3)},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.name);
        const auto kept = ToWSPSPhoto({{"Photo", c.data}}, -1);
        EXPECT_EQ(QByteArray::fromBase64(kept->bytePhoto().toLatin1()), c.data);
        EXPECT_EQ(kept->bitmap_1(), 0x2u | 0x20u);
    }
    EXPECT_EQ(ToWSPSPhoto({{"Photo", large}}, 0)->bitmap_1(), 0x2u);
    EXPECT_FALSE(ToWSPSPhoto({}, 7));
}

TEST_F(MigrationConversions, ruleTextFromTheRecurrenceColumns)
{
    struct Case
    {
        const char* name;
        QVariantMap record;
        QString rule;
    };
    const Case cases[] = {
        {"weekly", {{"HasRecurrences", "1"}, {"Frequency", 2}, {"Interval", 1}}, "FREQ=WEEKLY;INTERVAL=1;"},
        {"until",
         {{"HasRecurrences", "1"}, {"Frequency", 2}, {"Interval", 2}, {"FrequencyEndDate", utc(2012, 12, 31, 23)}},
         "FREQ=WEEKLY;INTERVAL=2;UNTIL=20121231T230000Z;"},
        {"daily", {{"HasRecurrences", "1"}, {"Frequency", 1}, {"Interval", 3}}, "FREQ=DAILY;INTERVAL=3;"},
        {"yearly", {{"HasRecurrences", "1"}, {"Frequency", 4}, {"Interval", 1}}, "FREQ=YEARLY;INTERVAL=1;"},
        {"frequency 0", {{"HasRecurrences", "1"}, {"Frequency", 0}, {"Interval", 1}}, {}},
        {"frequency 5", {{"HasRecurrences", "1"}, {"Frequency", 5}, {"Interval", 1}}, {}},
        {"not recurring", {{"HasRecurrences", "0"}, {"Frequency", 2}, {"Interval", 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ffsf(c.record), c.rule);
        EXPECT_EQ(ffsf(c.record).isNull(), c.rule.isNull());
    }
}

TEST_F(MigrationConversions, eventTimesAllDayOnWholeUtcDaysOthersInMilliseconds)
{
    struct Case
    {
        const char* name;
        QVariantMap record;
        qint64 start;
        qint64 end;
    };
    const Case cases[] = {
        {"all day at UTC midnight", {{"AllDay", "1"}, {"StartTime", utc(2012, 6, 1)}, {"EndTime", utc(2012, 6, 2)}},
         1338508800000, 1338595200000},
        {"all day in the afternoon before",
         {{"AllDay", "1"}, {"StartTime", utc(2012, 5, 31, 16)}, {"EndTime", utc(2012, 6, 1, 16)}}, 1338508800000,
         1338595200000},
        {"all day without dates", {{"AllDay", "1"}}, 86400000, 86400000},
        {"timed", {{"AllDay", "0"}, {"StartTime", utc(2012, 6, 4, 9)}, {"EndTime", utc(2012, 6, 4, 10)}},
         1338800400000, 1338804000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = ToWSPSCalEvent(c.record);
        EXPECT_EQ(event->lDTStart(), c.start);
        EXPECT_EQ(event->lDTEnd(), c.end);
        EXPECT_TRUE(WSPresence::has(*event, WSPSCalEvent::klDTStart));
        EXPECT_TRUE(WSPresence::has(*event, WSPSCalEvent::klDTEnd));
        // Without a rule no duration.
        EXPECT_FALSE(WSPresence::has(*event, WSPSCalEvent::ksDuration));
    }
}

TEST_F(MigrationConversions, eventCarriesTextsExceptionsRuleAndReminder)
{
    // Local midnights in Tokyo, which are the day before in UTC.
    const QDateTime first = QDateTime(QDate(2012, 6, 8), QTime(0, 0), QTimeZone("Asia/Tokyo"));
    const QDateTime second = first.addDays(7);
    const QVariantMap timed = {
        {"AllDay", "0"},
        {"StartTime", utc(2012, 6, 4, 9)},
        {"EndTime", utc(2012, 6, 4, 10)},
        {"Subject", "Review"},
        {"TimeZone", "UTC"},
        {"HasRecurrences", "1"},
        {"Frequency", 2},
        {"Interval", 1},
        {"ExceptionDates", QVariantList{first, second}},
        {"HasAlarm", "1"},
        {"Reminders", QVariantList{QVariantMap{{"TriggerInterval", qint64(-930)}}}},
    };
    const auto event = ToWSPSCalEvent(timed);
    EXPECT_EQ(event->sTitle(), "Review");
    EXPECT_EQ(event->sEXDate(), "20120607T150000Z,20120614T150000Z");
    // The scheduler completes the weekly rule with the start's weekday.
    EXPECT_TRUE(event->sRRule().startsWith("FREQ=WEEKLY")) << event->sRRule().toStdString();
    EXPECT_TRUE(event->sRRule().contains("BYDAY=MO")) << event->sRRule().toStdString();
    EXPECT_EQ(event->sDuration(), "P3600S");
    const auto reminder = wsListItems(event->reminders()->reminders()).value(0);
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->minutes(), 15);
    EXPECT_EQ(reminder->method(), 1);
    EXPECT_EQ(reminder->bitmap_1(), 0x3u);
    EXPECT_TRUE(event->bHasAlarm());
    EXPECT_EQ(event->bitmap_1(), 0x100000u | 0x80000u | 0x4u | 0x8000000u | 0x20000000u | 0x10000000u | 0x1000000u
                                     | 0x200u | 0x10u);
    EXPECT_EQ(event->bitmap_2(), 0x40000u | 0x1u | 0x80000u | 0x40u);

    // All day: the exception dates are local days at midnight; the alarm
    // without entries is "no minutes"; missing texts are still flagged.
    QVariantMap allDay = timed;
    allDay.insert("AllDay", "1");
    allDay.insert("Reminders", QVariantList());
    allDay.remove("Subject");
    const auto whole = ToWSPSCalEvent(allDay);
    EXPECT_EQ(whole->sEXDate(), "20120608T000000Z,20120615T000000Z");
    EXPECT_TRUE(whole->sTitle().isNull());
    EXPECT_TRUE(WSPresence::has(*whole, WSPSCalEvent::ksTitle));
    const auto none = wsListItems(whole->reminders()->reminders()).value(0);
    EXPECT_EQ(none->minutes(), -1);
    EXPECT_EQ(none->method(), 0);

    // No alarm, no rule, no exceptions.
    const auto plain = ToWSPSCalEvent({{"AllDay", "0"}, {"HasAlarm", "0"}, {"HasRecurrences", "0"}});
    EXPECT_EQ(plain->bitmap_1(), 0x100000u | 0x80000u | 0x4u | 0x8000000u | 0x10u);
    EXPECT_EQ(plain->bitmap_2(), 0x40000u | 0x1u | 0x80000u);
}

TEST_F(MigrationConversions, messageTypeFromErrorThenDirection)
{
    struct Case
    {
        QString isFromMe;
        QString error;
        int type;
    };
    const Case cases[] = {{"1", "1", 5}, {"0", "1", 5}, {"1", "0", 2}, {"0", "0", 1}, {"0", "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.isFromMe + u'/' + c.error).toStdString());
        const auto message = MessageSyncApple::buildMessage({{"IsFromMe", c.isFromMe}, {"Error", c.error}});
        EXPECT_EQ(message->Type(), c.type);
    }

    const QVariantMap record = {{"ChatID", "+1;+2"}, {"IsRead", "1"}, {"Date", epoch2001.addMSecs(1500)},
                                {"chat_id", "7"},    {"Text", "hi"}};
    const auto message = MessageSyncApple::buildMessage(record);
    EXPECT_EQ(message->Address(), "+1;+2");
    EXPECT_TRUE(message->Read());
    EXPECT_TRUE(message->Seen());
    EXPECT_EQ(message->Date(), 978307201500);
    EXPECT_EQ(message->Thread_id(), 7);
    EXPECT_EQ(message->Body(), "hi");
    EXPECT_EQ(message->bitmap_1(), 0x1u | 0x800000u | 0x8000000u | 0x100u | 0x2u);
    EXPECT_EQ(message->bitmap_2(), 0x4u | 0x1u);
}

TEST_F(MigrationConversions, bookmarksAreFlatWithBothFieldsFlagged)
{
    const auto bookmark = BookmarkSyncApple::buildBookmark({{"URL", "http://a/"}, {"ParentFolderID", "1"}});
    EXPECT_EQ(bookmark->url(), "http://a/");
    EXPECT_TRUE(bookmark->title().isNull());
    EXPECT_EQ(bookmark->bitmap_1(), 0x10u | 0x20u);
}

// A wallpaper file: rows of `stride` bytes, blue, green, red, alpha per
// pixel, and the trailer with the sides as declared.
QByteArray wallpaperFile(quint32 width, quint32 height, qint64 stride, qint64 rows, quint32 bgra = 0xFF0080F0u)
{
    QByteArray pixels(stride * rows, '\x7F');
    for (qint64 y = 0; y < rows; ++y)
        for (quint32 x = 0; x < width && (x + 1) * 4 <= stride; ++x)
            qToLittleEndian<quint32>(bgra, pixels.data() + y * stride + x * 4);
    QByteArray trailer(CPBitmap::trailerSize, '\0');
    qToLittleEndian<quint32>(width, trailer.data());
    qToLittleEndian<quint32>(height, trailer.data() + 4);
    return pixels + trailer;
}

TEST_F(MigrationConversions, wallpaperFilesDecodeOnlyWithEnoughPixelsForTheirSides)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        QSize size;
    };
    const Case cases[] = {
        {"1024 x 768", wallpaperFile(1024, 768, 4096, 768), QSize(1024, 768)},
        // Rows padded to 16 pixels: every row starts at its own offset.
        {"padded rows", wallpaperFile(3, 5, 64, 5), QSize(3, 5)},
        {"one pixel short", wallpaperFile(1024, 768, 4096, 768).mid(4), {}},
        {"trailer only", wallpaperFile(0, 0, 0, 0).left(19), {}},
        {"zero width", wallpaperFile(0, 4, 16, 4), {}},
        {"a side over 16384", wallpaperFile(16385, 1, 65540, 1), {}},
        // 2^16 on each side would need 16 GiB: refused, not allocated.
        {"huge sides, few bytes", wallpaperFile(65536, 65536, 16, 1), {}},
        {"largest side, too few bytes", wallpaperFile(16384, 16384, 64, 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> image = CPBitmap::decode(c.file);
        ASSERT_EQ(image.has_value(), c.size.isValid());
        if (!image)
            continue;
        EXPECT_EQ(image->size(), c.size);
        // Blue 0xF0, green 0x80, red 0x00 in the file's byte order.
        for (const QPoint corner : {QPoint(0, 0), QPoint(c.size.width() - 1, c.size.height() - 1)})
            EXPECT_EQ(image->pixelColor(corner), QColor(0x00, 0x80, 0xF0, 0xFF));
    }
}

} // namespace

namespace {

TEST_F(MigrationConversions, wallpaperIsFittedToTheScreenThenSquaredWithBlackBars)
{
    struct Case
    {
        const char* name;
        QSize image;
        QSize screen;
        QSize fitted;
    };
    // An image larger than the screen on either side is scaled by the
    // smaller of the two ratios: it then covers the screen, one side on it.
    const Case cases[] = {
        {"larger screen", QSize(640, 960), QSize(1080, 1920), QSize(640, 960)},
        {"smaller screen", QSize(640, 960), QSize(480, 800), QSize(534, 800)},
        {"only wider than the screen", QSize(1000, 500), QSize(800, 1280), QSize(2560, 1280)},
        {"no screen size", QSize(640, 960), QSize(), QSize(640, 960)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage fitted = WallpaperSyncMigrationPhone::fitToScreen(filled(c.image.width(), c.image.height(),
                                                                                   Qt::white),
                                                                            c.screen);
        EXPECT_EQ(fitted.size(), c.fitted);
    }

    // A tall 640 x 960 image between two black bars of 160 x 960.
    const QImage square = WallpaperSyncMigrationPhone::squared(filled(640, 960, Qt::white));
    ASSERT_EQ(square.size(), QSize(960, 960));
    for (const QPoint probe : {QPoint(0, 0), QPoint(159, 959), QPoint(800, 0), QPoint(959, 959)})
        EXPECT_EQ(square.pixelColor(probe), QColor(Qt::black)) << probe.x();
    for (const QPoint probe : {QPoint(160, 0), QPoint(799, 959)})
        EXPECT_EQ(square.pixelColor(probe), QColor(Qt::white)) << probe.x();
    // A wide one between bars above and below.
    const QImage wide = WallpaperSyncMigrationPhone::squared(filled(300, 100, Qt::white));
    ASSERT_EQ(wide.size(), QSize(300, 300));
    EXPECT_EQ(wide.pixelColor(0, 99), QColor(Qt::black));
    EXPECT_EQ(wide.pixelColor(0, 100), QColor(Qt::white));
    EXPECT_EQ(wide.pixelColor(299, 200), QColor(Qt::black));
}

} // namespace
