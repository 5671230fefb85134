// The state list: records, finders, header stamps and the file it is.
#include "QXBackList.h"
#include "QXUtility.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QxBackItem record(qint64 idPC, qint64 idPH, qint64 ldtPC = 0, qint64 ldtPH = 0)
{
    QxBackItem item;
    item.nIDPC = idPC;
    item.nIDPH = idPH;
    item.ldtPC = ldtPC;
    item.ldtPH = ldtPH;
    return item;
}

qint64 word(const QByteArray& bytes, int index)
{
    qint64 value = 0;
    std::memcpy(&value, bytes.constData() + index * 8, 8);
    return value;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(pimQXBackList, newListSavesHeaderAndSpareCapacityByteExact)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list_V3.xml"));
    QXBackList list(5);
    EXPECT_EQ(list.f_Count(), 0);
    ASSERT_EQ(list.f_SaveFile(path), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 40 + 96 * 5);
    EXPECT_EQ(word(bytes, 0), 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(word(bytes, i), -1) << i;
    EXPECT_EQ(bytes.mid(40), QByteArray(96 * 5, '\0'));

    // Two records: little-endian words in field order, the rest zero.
    QxBackItem first = record(7, 8, 9, 10);
    first.nVerPC = 11;
    first.occurrenceTime = 12;
    first.dataTmp[3] = 13;
    list.f_AddItem(&first);
    ASSERT_EQ(list.f_SaveFile(path), 0);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray saved = again.readAll();
    ASSERT_EQ(saved.size(), 40 + 96 * 5);
    EXPECT_EQ(word(saved, 0), 1);
    EXPECT_EQ(word(saved, 1), 9);
    EXPECT_EQ(word(saved, 2), 10);
    const qint64 expected[12] = {7, 9, 11, 8, 10, 0, 0, 12, 0, 0, 0, 13};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(word(saved, 5 + i), expected[i]) << i;

    const QXBackList reread(path);
    ASSERT_TRUE(reread.f_IsLoad());
    EXPECT_EQ(reread.f_Count(), 1);
    EXPECT_EQ(reread.bytes(), saved);
}

TEST(pimQXBackList, findersAnswerTheLastMatchAndAddResetsTheMark)
{
    QXBackList list(8);
    QxBackItem a = record(1, 50, 0, 5);
    a.nUse = 1;
    const QxBackItem b = record(2, 50, 0, 3);
    list.f_AddItem(&a);
    list.f_AddItem(&b);
    EXPECT_EQ(list.f_GetBackByIndex(0)->nUse, 0);
    EXPECT_EQ(list.f_FindIDPH(50), 1);
    EXPECT_EQ(list.f_FindIDPC(1), 0);
    EXPECT_EQ(list.f_FindIDPC(99), -1);
    EXPECT_EQ(list.f_GetData()->maxLdtPH, 5);

    QxBackItem guid = record(3, 60);
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::memcpy(guid.guidPC(), key, 16);
    guid.occurrenceTime = 100;
    list.f_AddItem(&guid);
    const qint64 sameTime = 100;
    const qint64 otherTime = 101;
    EXPECT_EQ(list.f_FindGUIDPC(key), 2);
    EXPECT_EQ(list.f_FindGUIDPC(key, &sameTime), 2);
    EXPECT_EQ(list.f_FindGUIDPC(key, &otherTime), -1);
    EXPECT_EQ(list.f_FindIDPC(3, &sameTime), 2);
    EXPECT_EQ(list.f_FindIDPC(3, &otherTime), -1);

    QXBackList empty(0);
    EXPECT_EQ(empty.f_FindIDPH(50), -1);
    EXPECT_FALSE(empty.f_AddItem(&a)) << "a full list takes nothing";
}

TEST(pimQXBackList, damagedFilesDoNotLoad)
{
    QTemporaryDir folder;
    QXBackList good(2);
    const QxBackItem item = record(1, 2);
    good.f_AddItem(&item);
    const QByteArray bytes = good.bytes();

    struct Case
    {
        const char* name;
        QByteArray content;
    };
    QByteArray negative = bytes;
    const qint64 minusOne = -1;
    std::memcpy(negative.data(), &minusOne, 8);
    QByteArray oversized = bytes;
    const qint64 three = 3;
    std::memcpy(oversized.data(), &three, 8);
    const Case cases[] = {
        {"negative count", negative},
        {"count past the end", oversized},
        {"shorter than the header", bytes.left(20)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.content);
        const QXBackList list(path);
        EXPECT_FALSE(list.f_IsLoad()) << c.name;
        EXPECT_EQ(list.f_Count(), 0) << c.name;
    }
    EXPECT_FALSE(QXBackList(folder.filePath(QStringLiteral("missing"))).f_IsLoad());
}

TEST(pimQXBackList, saveIntoAMissingFolderFails)
{
    QTemporaryDir folder;
    QXBackList list(1);
    EXPECT_EQ(list.f_SaveFile(folder.filePath(QStringLiteral("no/such/folder/x_V3.xml"))), -1);
}
