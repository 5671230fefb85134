// The engine's helpers: descriptor readers, dates (long dates in both
// halves of a daylight-saving year), texts, the state-file locator.
#include "QXFileDB.h"
#include "QXUtility.h"
#include "ScriptDescriptor.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

TEST(pimQXUtility, descriptorReadersAnswerTheirFallBacks)
{
    const ScriptDescriptorPtr list = ScriptDescriptor::list({
        ScriptDescriptor::integer(42),
        ScriptDescriptor::text(QStringLiteral("Ann")),
        ScriptDescriptor::boolean(true),
        ScriptDescriptor::enumerator(ScriptDescriptor::fourCharCode("abcd")),
        ScriptDescriptor::data(QByteArray(4, '\x01')),
    });
    EXPECT_EQ(f_GetEDINT(list, 0), 42);
    EXPECT_EQ(f_GetEDINT(list, 5), -1) << "index equal to the count";
    EXPECT_EQ(f_GetEDINT(nullptr, 0), -1);
    EXPECT_EQ(f_GetEDStr(list, 1), QStringLiteral("Ann"));
    EXPECT_TRUE(f_GetEDStr(list, 9).isNull());
    EXPECT_TRUE(f_GetEDBOOL(list, 2));
    EXPECT_FALSE(f_GetEDBOOL(list, 9));
    EXPECT_EQ(f_GetEDTYPE(list, 3), ScriptDescriptor::fourCharCode("abcd"));
    EXPECT_EQ(f_GetEDTYPE(list, 9), 0u);
    EXPECT_EQ(f_GetEDLDT(list, 4), -1) << "4-byte data";

    const quint32 keyword = ScriptDescriptor::fourCharCode("pnam");
    const ScriptDescriptorPtr record = ScriptDescriptor::record({{keyword, ScriptDescriptor::integer(7)}});
    EXPECT_EQ(f_kGetEDINT(record, keyword), 7);
    EXPECT_EQ(f_kGetEDINT(record, ScriptDescriptor::fourCharCode("none")), -1);
    EXPECT_EQ(f_kGetEDLDT(record, ScriptDescriptor::fourCharCode("none")), -1);
}

TEST(pimQXUtility, longDatesUseTheOffsetOfTheirInstant)
{
    const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    ASSERT_TRUE(berlin.isValid());
    struct Case
    {
        const char* name;
        QDateTime utc;
    };
    const Case cases[] = {
        {"winter", QDateTime(QDate(2024, 1, 15), QTime(11, 30, 5), Qt::UTC)},
        {"summer", QDateTime(QDate(2024, 7, 15), QTime(10, 30, 5), Qt::UTC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray longDate = QXTimeToLongDate(c.utc.toMSecsSinceEpoch(), berlin);
        // 12:30:05 local in both halves of the year.
        const ScriptDescriptorPtr made = ScriptDescriptor::longDate(c.utc.toTimeZone(berlin));
        EXPECT_EQ(made->bytes(), longDate);
        qint64 seconds = 0;
        std::memcpy(&seconds, longDate.constData(), 8);
        const QDateTime wall = QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC).addSecs(seconds);
        EXPECT_EQ(wall.time(), QTime(12, 30, 5));
        EXPECT_EQ(QXLongDateToTime(longDate, berlin), c.utc.toMSecsSinceEpoch());
    }
}

TEST(pimQXUtility, datesAndTexts)
{
    EXPECT_EQ(f_TimeWithSTR(QStringLiteral("1970-01-01 00:00:01")), 1000);
    EXPECT_EQ(f_TimeWithSTR(QString()), 0);
    EXPECT_EQ(f_TimeWithSTR(QStringLiteral("not a date")), 0);
    EXPECT_EQ(f_DateWithSTR(QStringLiteral("1970-01-02")), 86'400'000);
    QXInitEngineValues();
    EXPECT_EQ(g_nDC, -2'082'844'800);

    EXPECT_EQ(f_PC_D_S(QByteArray("\x0a\xff", 2)), QStringLiteral("0aff"));
    EXPECT_TRUE(f_PC_D_S(QByteArray()).isNull());
    EXPECT_EQ(f_PH_D_S(QByteArray("\x0a\xff", 2)), QStringLiteral("Cv8="));
    EXPECT_EQ(f_PH_PC(QStringLiteral("Cv8=")), QStringLiteral("0aff"));
    EXPECT_TRUE(f_PH_PC(QStringLiteral("!!")).isNull());

    EXPECT_EQ(f_GetTRUESTR(QStringLiteral("say \"hi\" now")), QStringLiteral("say \\\"hi\\\" now"));
    EXPECT_EQ(f_GetTRUESTR(QStringLiteral("C:\\")), QStringLiteral("C:\\\\"));
    EXPECT_TRUE(f_GetTRUESTR(QString()).isNull());

    const unsigned char a[16] = {1, 2, 3};
    unsigned char b[16] = {1, 2, 3};
    EXPECT_TRUE(f_IsSameGUID(a, b));
    b[15] = 1;
    EXPECT_FALSE(f_IsSameGUID(a, b));

    QVariantMap map{{QStringLiteral("k"), 1}};
    f_SafeSetObject(&map, QVariant(), QStringLiteral("k"));
    EXPECT_EQ(map.value(QStringLiteral("k")), 1);
    f_SafeSetObject(&map, 2, QStringLiteral("k"));
    EXPECT_EQ(map.value(QStringLiteral("k")), 2);

    EXPECT_EQ(QXMask(QStringLiteral("Anna")), QStringLiteral("A***"));
}

TEST(pimQXFileDB, namesStateFilesAndRefusesUnsafeIDs)
{
    QTemporaryDir home;
    QXFileDB db;
    EXPECT_TRUE(db.getModuleDB("QXPlugCT", "p", "s").isEmpty()) << "no folder set";
    const QString folder = QDir(home.path()).filePath(QStringLiteral("a/b/Pimora"));
    EXPECT_TRUE(db.setDBFolder(folder));
    QDir(folder).removeRecursively();
    const QString path = db.getModuleDB(QStringLiteral("QXPlugCT"), QStringLiteral("phone"), QStringLiteral("store"));
    EXPECT_EQ(path, QDir(folder).filePath(QStringLiteral("QXPlugCT_phone_store_V3.xml")));
    EXPECT_TRUE(QDir(folder).exists()) << "the folder is made again";
    EXPECT_FALSE(QFile::exists(path));
    for (const QString& bad : {QString(), QStringLiteral("/"), QStringLiteral("a\\b"), QStringLiteral(".."),
                               QStringLiteral("../up")}) {
        EXPECT_TRUE(db.getModuleDB(QStringLiteral("QXPlugCT"), bad, QStringLiteral("store")).isEmpty()) << qPrintable(bad);
        EXPECT_TRUE(db.getModuleDB(bad, QStringLiteral("p"), QStringLiteral("store")).isEmpty()) << qPrintable(bad);
    }
}
