// The windows' pure rules: rows, progress, size and notice texts.
#include "FOTAWindowRules.h"
#include "HubrixConstants.h"

#include <QFont>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

QVariantMap registryRow(const char* serial, int status, const char* version = "1.0", const char* available = "")
{
    return {{QStringLiteral("SerialNumber"), QString::fromLatin1(serial)},
            {QStringLiteral("DeviceName"), QStringLiteral("Wequora")},
            {QStringLiteral("PhoneNumber"), QStringLiteral("555")},
            {QStringLiteral("Status"), status},
            {QStringLiteral("Version"), QString::fromLatin1(version)},
            {QStringLiteral("AvailableVersion"), QString::fromLatin1(available)}};
}

} // namespace

TEST(FOTAWindowRules, theKeyPhoneComesFirstAndOnlyOtherPhonesReadNothingKnownAs35)
{
    const QVariantList stored{registryRow("A", 0), registryRow("B", 33, "1.0", "2.0"), registryRow("C", 0),
                              registryRow("D", 22)};
    const struct
    {
        const char* name;
        int workMode;
        const char* key;
        QStringList order;
        QList<int> statuses;
    } cases[] = {
        {"update, key C", 1, "C", {"C", "A", "B", "D"}, {0, 35, 23, 22}},
        {"repair, key B", 0, "B", {"B", "A", "C", "D"}, {33, 35, 35, 32}},
        {"no key", 1, "", {"A", "B", "C", "D"}, {35, 23, 35, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = FOTAWindowRules::buildRows(stored, QString::fromLatin1(c.key), c.workMode);
        QStringList order;
        QList<int> statuses;
        for (const auto& row : rows) {
            order.append(row.serialNumber);
            statuses.append(row.deviceStatus);
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(statuses, c.statuses);
    }
    // An empty offered version shows the phone's own.
    const auto rows = FOTAWindowRules::buildRows(stored, {}, 1);
    EXPECT_EQ(rows[0].availableVersion, QStringLiteral("1.0"));
    EXPECT_EQ(rows[1].availableVersion, QStringLiteral("2.0"));
    EXPECT_EQ(rows[1].devicePhoneNumber, QStringLiteral("555"));
}

TEST(FOTAWindowRules, aPhoneWithoutANumberShowsAnEmptyCellNotTheServicesPlaceholder)
{
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {{"unknown PhoneNumber TBD", ""}, {" unknown phonenumber tbd ", ""}, {"", ""}, {"+4930123", "+4930123"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QVariantMap row = registryRow("A", 0);
        row.insert(QStringLiteral("PhoneNumber"), QString::fromLatin1(c.stored));
        const auto rows = FOTAWindowRules::buildRows({row}, {}, 1);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].devicePhoneNumber, QString::fromLatin1(c.shown));
    }
}

TEST(FOTAWindowRules, progressAndSizeTexts)
{
    const struct
    {
        qint64 percent;
        int value;
        const char* text;
    } progress[] = {{0, 1, "1%"}, {-3, 1, "1%"}, {1, 1, "1%"}, {42, 42, "42%"}, {100, 100, "100%"}, {150, 100, "100%"}};
    for (const auto& p : progress) {
        SCOPED_TRACE(p.percent);
        EXPECT_EQ(FOTAWindowRules::clampProgress(p.percent), p.value);
        EXPECT_EQ(FOTAWindowRules::percentText(p.percent), QString::fromLatin1(p.text));
    }
    const struct
    {
        quint64 bytes;
        const char* text;
    } sizes[] = {{0, "0 bytes"},         {1023, "1023 bytes"},        {1024, "1.00 KB"},
                 {1536, "1.50 KB"},      {1048575, "1024.00 KB"},     {1048576, "1.00 MB"},
                 {1073741823, "1024.00 MB"}, {1073741824, "1.00 GB"}, {5368709120ULL, "5.00 GB"}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.bytes);
        EXPECT_EQ(FOTAWindowRules::sizeText(s.bytes), QString::fromLatin1(s.text));
    }
}

TEST(FOTAWindowRules, theNoticeGrowsByALineForEach760PointsOfMeasuredText)
{
    QFont font;
    font.setPixelSize(12);
    // Texts grown word by word until they pass each limit.
    QString text;
    QList<int> heights;
    QList<qreal> widths;
    for (int words = 1; words < 2000 && heights.size() < 3; ++words) {
        text += QStringLiteral("phone ");
        const qreal width = HubrixConstants::widthOfString(text, &font);
        const int height = FOTAWindowRules::noticeHeight(width);
        if (heights.isEmpty() || heights.last() != height) {
            heights.append(height);
            widths.append(width);
        }
    }
    EXPECT_EQ(heights, (QList<int>{17, 32, 47}));
    ASSERT_EQ(widths.size(), 3);
    EXPECT_LT(widths[0], 760);
    EXPECT_GE(widths[1], 760);
    EXPECT_LT(widths[1], 1520);
    EXPECT_GE(widths[2], 1520);
    EXPECT_EQ(FOTAWindowRules::noticeHeight(759.9), 17);
    EXPECT_EQ(FOTAWindowRules::noticeHeight(760), 32);
    EXPECT_EQ(FOTAWindowRules::noticeHeight(1520), 47);
}
