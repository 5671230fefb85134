// The shared text, list, folder, media-type and formatter helpers.
#include "BoolTransformer.h"
#include "DCCommonUtility.h"
#include "DCThreadSafeMutableDictionary.h"
#include "DelectFileToTrash.h"
#include "IntToStringTransformer.h"
#include "NSArray_Utility.h"
#include "NSString_Utility.h"
#include "OBLTemporaryHome.h"
#include "PCMediaOperation.h"
#include "PCMime.h"
#include "QVDateFormateHelper.h"
#include "QVDirectoryHelper.h"
#include "QVMIMEUtility.h"
#include "QVNumberFormatter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(desktopNSStringUtility, sizesAndDurations)
{
    const std::pair<quint64, const char*> sizes[] = {
        {0, "0 bytes"},       {1023, "1023 bytes"},   {1024, "1 KB"}, {1536, "2 KB"}, {2560, "2 KB"},
        {1048575, "1024 KB"}, {1048576, "1 MB"},      {5767168, "6 MB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(stringForSize(bytes), QLatin1String(text)) << bytes;

    const std::pair<qint64, const char*> durations[] = {
        {0, "0:00"},          {499, "0:00"},          {500, "0:01"},        {61000, "1:01"},
        {59499, "0:59"},      {59500, "1:00"},        {3599499, "59:59"},   {3599500, "1:00:00"},
        {3600000, "1:00:00"}, {3661000, "1:01:01"},   {36000000, "10:00:00"},
    };
    for (const auto& [ms, text] : durations)
        EXPECT_EQ(stringForDuration(ms), QLatin1String(text)) << ms;
}

TEST(desktopNSStringUtility, flagsResolutionsFoldersAndDigests)
{
    EXPECT_EQ(stringForBool(true), QStringLiteral("YES"));
    EXPECT_EQ(stringForBool(false), QStringLiteral("NO"));
    EXPECT_EQ(stringForRes(QString()), QString(""));
    EXPECT_EQ(stringForRes(QStringLiteral("1920x1080")), QStringLiteral("1920x1080 px"));

    struct Folder
    {
        const char* path;
        const char* folder;
        bool below;
    };
    const Folder folders[] = {
        {"/Users/A/Music/x.mp3", "/users/a/music", true},
        {"/Users/A/Musical", "/users/a/music", false},
        {"/Users/A/Music", "/users/a/music", true},
        {"/Users/A", "/users/a/music", false},
    };
    for (const Folder& f : folders)
        EXPECT_EQ(hasPrefixFolder(QString::fromUtf8(f.path), QString::fromUtf8(f.folder)), f.below) << f.path;

    EXPECT_EQ(md5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(md5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(md5(QString::fromUtf8("a\0b", 3)), md5(QStringLiteral("a"))); // up to the first zero byte
}

TEST(desktopNSStringUtility, csv)
{
    QString text;
    appendCSVComponent(text, QString());
    EXPECT_TRUE(text.isEmpty());
    appendCSVComponent(text, QStringLiteral("a"));
    appendCSVComponent(text, QString(""));
    appendCSVComponent(text, QStringLiteral("b c"));
    EXPECT_EQ(text, QStringLiteral("a,,b c"));
    EXPECT_TRUE(stringWithCSVComponents({}).isNull());
    EXPECT_EQ(stringWithCSVComponents({QStringLiteral("x"), QStringLiteral("y")}), QStringLiteral("x,y"));

    struct Case
    {
        const char* text;
        QStringList fields;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"  a,\n b", {"a", "b"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {"\"open", {"open"}},
        {"\"q\"tail,z", {"q", "tail", "z"}},
        {"", {}},
        {" \n ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvComponents(QString::fromUtf8(c.text)), c.fields) << c.text;
}

TEST(desktopNSArrayUtility, identityEqualityAndPieces)
{
    auto a = std::make_shared<QString>(QStringLiteral("same"));
    auto b = std::make_shared<QString>(QStringLiteral("same"));
    const QList<std::shared_ptr<QString>> list{a};
    EXPECT_TRUE(containsObjectIdenticalTo(list, a));
    EXPECT_FALSE(containsObjectIdenticalTo(list, b)); // equal, not the same object
    EXPECT_TRUE(containsAnyObjectsIdenticalTo(list, {b, a}));
    EXPECT_FALSE(containsAnyObjectsIdenticalTo(list, {b}));

    const QList<int> numbers{4, 5, 4, 6};
    EXPECT_EQ(indexesOfObjects(numbers, {4, 6, 9}), (QSet<qsizetype>{0, 3}));
    EXPECT_EQ(firstObject(numbers), 4);
    EXPECT_EQ(secondObject(numbers), 5);
    EXPECT_EQ(tailObjects(numbers), (QList<int>{5, 4, 6}));
    EXPECT_FALSE(firstObject(QList<int>{}).has_value());
    EXPECT_FALSE(secondObject(QList<int>{1}).has_value());
    EXPECT_FALSE(tailObjects(QList<int>{}).has_value());
    EXPECT_EQ(tailObjects(QList<int>{1}), QList<int>{});

    EXPECT_TRUE(deepEqualToArray(QList<int>{1, 2, 3}, QList<int>{3, 1, 2}));
    EXPECT_TRUE(deepEqualToArray(QList<int>{1, 1, 2}, QList<int>{1, 2, 2})); // repeats are not counted
    EXPECT_FALSE(deepEqualToArray(QList<int>{1, 2}, QList<int>{1, 2, 2}));
    EXPECT_FALSE(deepEqualToArray(QList<int>{1, 2}, QList<int>{1, 3}));
}

TEST(desktopQVDirectoryHelper, topMostFolders)
{
    struct Case
    {
        QStringList input;
        QStringList roots;
    };
    const Case cases[] = {
        {{"/a/b", "/a", "/c", "/a/b"}, {"/a", "/c"}},
        {{"/ab", "/a"}, {"/ab", "/a"}},
        {{"/x/1", "/y", "/x/2", "/x"}, {"/y", "/x"}},
        {{"/A", "/a/b"}, {"/A", "/a/b"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVDirectoryHelper::findRootDir(c.input), c.roots) << qPrintable(c.input.join(u' '));
}

TEST(desktopPCMime, mediaTypesByExtension)
{
    ASSERT_EQ(PCMime::getMimeTypeList().size(), 21u);
    const PCMimeEntry* jpg = PCMime::getMimeType(QStringLiteral("JPG"));
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->extension, QStringLiteral("jpg"));
    EXPECT_EQ(jpg->mediaClass, QStringLiteral("object.item.imageItem.photo"));
    EXPECT_EQ(PCMime::getMimeType(QStringLiteral("tiff")), nullptr);
    EXPECT_EQ(PCMime::getMimeType(QString()), nullptr);
    EXPECT_EQ(PCMime::getMimeType(QStringLiteral("aac"))->protocolInfo, QString(""));
    EXPECT_EQ(PCMime::getMimeType(QStringLiteral("wave"))->protocolInfo,
              PCMime::getMimeType(QStringLiteral("wav"))->protocolInfo);
    EXPECT_EQ(PCMime::getMimeType(QStringLiteral("docx"))->mediaClass, QStringLiteral("object.item."));

    EXPECT_EQ(QVMIMEUtility::getMimeType(QStringLiteral("aac"))->protocolInfo, QStringLiteral("http-get:*:audio/x-aac"));
    EXPECT_EQ(QVMIMEUtility::getMimeType(QStringLiteral("JPG")), nullptr); // exact match only
    const PCMimeEntry* mp3 = QVMIMEUtility::getMimeType(QStringLiteral("mp3"));
    QVMIMEUtility::close();
    ASSERT_NE(mp3, nullptr);
    EXPECT_EQ(mp3->mediaClass, QStringLiteral("object.item.audioItem.musicTrack")); // still valid after close
    EXPECT_EQ(QVMIMEUtility::getMimeType(QStringLiteral("mp3")), mp3);
}

TEST(desktopQVNumberFormatter, digitsOnlyAtMostThreeNeverZero)
{
    struct Case
    {
        const char* name;
        const char* original;
        qsizetype originalStart;
        const char* proposed;
        qsizetype proposedStart;
        bool accepted;
        const char* error;
    };
    const Case cases[] = {
        {"typing 5 into 12", "12", 2, "125", 3, true, ""},
        {"typing a letter", "12", 2, "12a", 3, false, "invalid input"},
        {"typing into three digits", "123", 3, "1234", 4, false, ""},
        {"deleting the 1 of 10", "10", 1, "0", 0, false, "invalid input"},
        {"deleting from three digits", "123", 3, "12", 2, true, ""},
        {"typing 0 into nothing", "", 0, "0", 1, false, "invalid input"},
    };
    QVNumberFormatter formatter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(formatter.isPartialStringValid(QString::fromUtf8(c.proposed), c.proposedStart,
                                                 QString::fromUtf8(c.original), c.originalStart, &error),
                  c.accepted);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

TEST(desktopValueTransformers, flagsAndCounts)
{
    const BoolTransformer flag;
    EXPECT_EQ(flag.transformedValue(1), QVariant(0));
    EXPECT_EQ(flag.transformedValue(127), QVariant(1));
    EXPECT_EQ(flag.transformedValue(-127), QVariant(1));
    EXPECT_FALSE(flag.transformedValue(QVariant()).isValid());
    const IntToStringTransformer count;
    EXPECT_EQ(count.transformedValue(0), QVariant(QString("")));
    EXPECT_EQ(count.transformedValue(-3), QVariant(QString("")));
    EXPECT_EQ(count.transformedValue(7), QVariant(QStringLiteral("7")));
    EXPECT_FALSE(count.transformedValue(QVariant()).isValid());
}

TEST(desktopDCCommonUtility, uuidTexts)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString first = DCCommonUtility::createUUID();
    EXPECT_TRUE(form.match(first).hasMatch()) << qPrintable(first);
    EXPECT_NE(first, DCCommonUtility::createUUID());
}

TEST(desktopDCThreadSafeMutableDictionary, keysAreASnapshotWhileOthersWrite)
{
    DCThreadSafeMutableDictionary dictionary({1, 2}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(dictionary.count(), 2);
    EXPECT_EQ(dictionary.objectForKey(QStringLiteral("b")), QVariant(2));
    EXPECT_FALSE(dictionary.objectForKey(QStringLiteral("c")).isValid());

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i) {
            dictionary.setObject(i, QString::number(i % 64));
            dictionary.removeObjectForKey(QString::number((i + 32) % 64));
        }
    });
    for (int round = 0; round < 200; ++round) {
        for (const QString& key : dictionary.keyEnumerator())
            (void)dictionary.objectForKey(key);
    }
    stop.store(true);
    writer.join();
}

TEST(desktopQVDateFormateHelper, numericDateOfTheLocale)
{
    EXPECT_EQ(QVDateFormateHelper::patternForLocale(QLocale(QStringLiteral("en_US"))), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(QVDateFormateHelper::patternForLocale(QLocale(QStringLiteral("de_DE"))), QStringLiteral("d.M.yyyy"));
    // A short date that names its month keeps the name.
    EXPECT_EQ(QVDateFormateHelper::patternForLocale(QLocale::c()), QStringLiteral("d MMM yyyy"));
    EXPECT_EQ(QVDateFormateHelper(QLocale::c()).defaultDateStr(QDateTime(QDate(2026, 12, 29), QTime(12, 0))),
              QStringLiteral("29 Dec 2026"));
    QVDateFormateHelper helper(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(helper.defaultDateStr(QDateTime(QDate(2024, 3, 7), QTime(12, 0))), QStringLiteral("3/7/2024"));
    EXPECT_TRUE(helper.defaultDateStr(QDateTime()).isNull());
    helper.close();
    EXPECT_TRUE(helper.defaultDateStr(QDateTime(QDate(2024, 3, 7), QTime(12, 0))).isNull());
}

class desktopHomeFiles : public OBLHomeTest
{
};

TEST_F(desktopHomeFiles, fileGoesToTheTrash)
{
    const QString path = QDir(homePath()).filePath(QStringLiteral("doomed.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    DelectFileToTrash::delectFileOperation(path);
    EXPECT_FALSE(QFile::exists(path));
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    EXPECT_FALSE(QDir(trash).entryList(QDir::Files).filter(QStringLiteral("doomed")).isEmpty());
}

TEST_F(desktopHomeFiles, iTunesLibraryPathOnlyWhenTheFileExists)
{
    EXPECT_EQ(PCMediaOperation::getiTunesMusicLibraryPath(), QString(""));
    const QString music = QStandardPaths::standardLocations(QStandardPaths::MusicLocation).value(0);
    ASSERT_FALSE(music.isEmpty());
    ASSERT_TRUE(QDir().mkpath(music + QStringLiteral("/iTunes")));
    const QString library = music + QStringLiteral("/iTunes/iTunes Music Library.xml");
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(PCMediaOperation::getiTunesMusicLibraryPath(), library);
}
