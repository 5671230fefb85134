// Outlook contacts as phone raw contacts, from both read forms: what is
// marked for new and existing contacts, the primary phone, e-mail and IM
// types, stars and groups, dates and pictures.
#include "OLContactConvert.h"
#include "OLContactScript.h"
#include "QXUtility.h"

#include "ContactFixtures.h"
#include "ScriptDescriptor.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

#include <gtest/gtest.h>

using namespace olcontra_test;

namespace {

ScriptDescriptorPtr missing()
{
    return ScriptDescriptor::enumerator(ScriptDescriptor::fourCharCode("msng"));
}

// A single-contact result: texts by property, then the rest as given.
struct Single
{
    QMap<int, QString> texts;
    QMap<int, qint64> dates;
    QList<QPair<QString, quint32>> ims;
    QList<QPair<QString, quint32>> emails;
    QStringList categories;
    QByteArray image;

    ScriptDescriptorPtr list() const
    {
        QList<ScriptDescriptorPtr> items;
        for (int k = 0; k <= 36; ++k) {
            if (texts.contains(k)) {
                items.append(ScriptDescriptor::text(texts.value(k)));
            } else if (dates.contains(k)) {
                items.append(ScriptDescriptor::longDate(QDateTime::fromMSecsSinceEpoch(dates.value(k))));
            } else if (k == 35 || k == 36) {
                QList<ScriptDescriptorPtr> records;
                for (const auto& [address, code] : k == 35 ? ims : emails)
                    records.append(ScriptDescriptor::list({ScriptDescriptor::text(address), ScriptDescriptor::enumerator(code)}));
                items.append(ScriptDescriptor::list(records));
            } else {
                items.append(missing());
            }
        }
        QList<ScriptDescriptorPtr> names;
        for (const QString& name : categories)
            names.append(ScriptDescriptor::text(name));
        items.append(ScriptDescriptor::list(names));
        items.append(image.isEmpty() ? missing() : ScriptDescriptor::data(image));
        return ScriptDescriptor::list(items);
    }
};

QByteArray picture(const char* format)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool marked(const WSObject& object, int field)
{
    return (object.bitmap(1) & (1u << field)) != 0;
}

QByteArray photoBytes(const WSPSRawContact& contact)
{
    return contact.photo() ? QByteArray::fromBase64(contact.photo()->bytePhoto().toLatin1()) : QByteArray();
}

TEST(OLContactConvertTest, NewAndExistingEmptyContacts)
{
    const auto fresh = f_WSPSRawContact(Single().list(), QStringLiteral("vorl"), QStringLiteral("type"), -1);
    EXPECT_EQ(fresh->bitmap(1), 1u << WSPSRawContact::kmetadata);
    EXPECT_EQ(fresh->metadata()->iDeleted(), 0);
    EXPECT_EQ(fresh->metadata()->sAccountName(), QStringLiteral("vorl"));
    EXPECT_FALSE(marked(*fresh->metadata(), WSPSRawContactMetaData::klID));

    const OL_PCOB emptyRow;
    const auto freshRow = f_WSPSRawContactN(emptyRow, QStringLiteral("vorl"), QStringLiteral("type"), -1);
    EXPECT_EQ(freshRow->bitmap(1), 1u << WSPSRawContact::kmetadata);
    EXPECT_FALSE(marked(*freshRow->metadata(), WSPSRawContactMetaData::kiStarred));

    // An existing contact: every part sent, empty, so that the phone clears it.
    for (const auto& existing : {f_WSPSRawContact(Single().list(), {}, {}, 7), f_WSPSRawContactN(emptyRow, {}, {}, 7)}) {
        EXPECT_EQ(existing->metadata()->lID(), 7);
        for (int part : {WSPSRawContact::kstructuredName, WSPSRawContact::korganizations, WSPSRawContact::kstructuredPostals,
                         WSPSRawContact::kwebsites, WSPSRawContact::knotes, WSPSRawContact::kphones, WSPSRawContact::kevents,
                         WSPSRawContact::kims, WSPSRawContact::kemails, WSPSRawContact::kphoto})
            EXPECT_TRUE(marked(*existing, part)) << part;
        ASSERT_NE(existing->photo(), nullptr);
        EXPECT_TRUE(existing->photo()->bytePhoto().isEmpty());
        EXPECT_TRUE(OLItems(existing->phones()->PSPhones()).isEmpty());
    }
}

TEST(OLContactConvertTest, PrimaryPhoneEmailsAndIms)
{
    const struct
    {
        QMap<int, QString> phones;
        int primaryType;
    } cases[] = {
        {{{21, QStringLiteral("h")}, {28, QStringLiteral("m")}}, 2},
        {{{29, QStringLiteral("a")}}, 19},
        {{{20, QStringLiteral("c")}, {27, QStringLiteral("p")}}, 6},
    };
    for (const auto& c : cases) {
        Single single;
        single.texts = c.phones;
        const auto phones = OLItems(f_WSCollectionOfPSPhone(single.list(), false)->PSPhones());
        int primaries = 0;
        for (const auto& phone : phones) {
            if (phone->iIsSuperPrimary() == 1) {
                ++primaries;
                EXPECT_EQ(phone->iType(), c.primaryType);
            }
        }
        EXPECT_EQ(primaries, 1);
    }

    Single single;
    single.emails = {{QStringLiteral("w@x"), ScriptDescriptor::fourCharCode("eWrk")},
                     {QStringLiteral("h@x"), ScriptDescriptor::fourCharCode("eHme")},
                     {QStringLiteral("o@x"), ScriptDescriptor::fourCharCode("eOth")}};
    single.ims = {{QStringLiteral("sky"), ScriptDescriptor::fourCharCode("iSKY")}, {QStringLiteral("sip"), ScriptDescriptor::fourCharCode("iSIP")}};
    const auto emails = OLItems(f_WSCollectionOfPSEmail(single.list(), false)->PSEmails());
    ASSERT_EQ(emails.size(), 3);
    EXPECT_EQ(emails[0]->iEmailType(), 2);
    EXPECT_EQ(emails[1]->iEmailType(), 1);
    EXPECT_EQ(emails[2]->iEmailType(), 3);
    EXPECT_EQ(emails[0]->iIsPrimary(), 1);
    EXPECT_EQ(emails[1]->iIsPrimary(), 0);
    const auto ims = OLItems(f_WSCollectionOfPSIm(single.list(), false)->PSIms());
    ASSERT_EQ(ims.size(), 2);
    EXPECT_EQ(ims[0]->iProtocol(), 3);
    EXPECT_EQ(ims[1]->iProtocol(), -1);
    EXPECT_TRUE(marked(*ims[0], WSPSIm::kiProtocol));
}

TEST(OLContactConvertTest, StarsAndGroupsOfRows)
{
    OL_PCOB row;
    row.m_idS[37] = QStringList{QStringLiteral("Zelto Favorites"), QStringLiteral("Family")};
    const auto starred = f_WSPSRawContactN(row, {}, {}, -1);
    EXPECT_EQ(starred->metadata()->iStarred(), 1);
    EXPECT_EQ(starred->groupMemberships(), nullptr);

    row.m_idS[37] = QStringList{QStringLiteral("Zelto Favorites")};
    EXPECT_NE(f_WSPSRawContactN(row, {}, {}, -1)->groupMemberships(), nullptr);

    row.m_idS[37].reset();
    const auto existing = f_WSPSRawContactN(row, {}, {}, 3);
    EXPECT_EQ(existing->metadata()->iStarred(), 0);
    EXPECT_TRUE(marked(*existing->metadata(), WSPSRawContactMetaData::kiStarred));
    ASSERT_NE(existing->groupMemberships(), nullptr);
    EXPECT_TRUE(OLItems(existing->groupMemberships()->PSGroupMemberships()).isEmpty());
}

TEST(OLContactConvertTest, DatesPostalsSitesAndPictures)
{
    Single single;
    const qint64 before1970 = QDateTime(QDate(1960, 5, 4), QTime(0, 0)).toMSecsSinceEpoch();
    single.dates = {{33, before1970}, {34, QDateTime(QDate(2001, 6, 1), QTime(0, 0)).toMSecsSinceEpoch()}};
    single.texts = {{7, QStringLiteral("1 Road")}, {9, QStringLiteral("Region")}, {16, QStringLiteral("Z1")},
                    {17, QStringLiteral("http://h")}, {18, QStringLiteral("http://w")}, {19, QStringLiteral("<b>Hi</b> there ")}};
    single.image = picture("PNG");
    const auto contact = f_WSPSRawContact(single.list(), {}, {}, -1);
    const auto events = OLItems(contact->events()->PSEvents());
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0]->iType(), 3);
    EXPECT_EQ(events[0]->sStartDate(), QStringLiteral("1960-05-04"));
    EXPECT_EQ(events[1]->sStartDate(), QStringLiteral("2001-06-01"));
    const auto postals = OLItems(contact->structuredPostals()->PSStructuredPostals());
    ASSERT_EQ(postals.size(), 2);
    EXPECT_EQ(postals[0]->iType(), 1);
    EXPECT_EQ(postals[0]->sStreet(), QStringLiteral("1 Road"));
    EXPECT_EQ(postals[0]->sRegion(), QStringLiteral("Region"));
    EXPECT_EQ(postals[1]->iType(), 2);
    EXPECT_EQ(postals[1]->sPostCode(), QStringLiteral("Z1"));
    const auto sites = OLItems(contact->websites()->PSWebsites());
    ASSERT_EQ(sites.size(), 2);
    EXPECT_EQ(sites[0]->iType(), 1);
    EXPECT_EQ(sites[1]->iType(), 5);
    EXPECT_EQ(OLItems(contact->notes()->PSNotes()).first()->sNote(), QStringLiteral("Hi there"));
    EXPECT_TRUE(photoBytes(*contact).startsWith("\xFF\xD8"));

    // A JFIF picture: re-encoded by the single-contact form, kept by rows.
    single.image = picture("JPG");
    EXPECT_NE(photoBytes(*f_WSPSRawContact(single.list(), {}, {}, -1)), QByteArray());
    EXPECT_TRUE(OLJpegOf(QByteArray("not a picture")).isEmpty());
}

} // namespace
