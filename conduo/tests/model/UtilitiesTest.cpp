// The framework's small utilities: file types by extension, percent
// escaping of every byte, the surrogate-pair repair, the version number,
// the libmtp log level, the file manager with its errno map, and joined
// paths.
#include "CFileManager.h"
#include "DCError.h"
#include "DCLogCapture.h"
#include "NSString_FileType.h"
#include "NSString_MyURLUtilities.h"
#include "NSXMLDocument_Surrogate.h"
#include "PCMediaPath.h"
#include "VersionComparator.h"
#include "libMTPLogLevel.h"

#include "WSXMLElement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(conduoUtilities, fileTypesFollowTheExtensionIgnoringCase)
{
    struct Case
    {
        const char* name;
        int type;
        bool video;
    };
    const Case cases[] = {
        {"/sdcard/DCIM/IMG.JPG", 2, false}, {"clip.MP4", 2, true},  {"a.3g2", 2, true},   {"x.jpeg", 2, false},
        {"song.m4a", 1, false},             {"take.wave", 1, false}, {"a.AAC", 1, false},  {"notes.TXT", 5, false},
        {"deck.pptx", 5, false},            {"README", 0, false},    {"archive.zip", 0, false},
        {"dir.mp3/file", 0, false},         {"trailing.png/", 2, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(typeOfItem(name), c.type) << c.name;
        EXPECT_EQ(VideoItemP(name), c.video) << c.name;
        for (const int type : {0, 1, 2, 3, 4, 5, 6})
            EXPECT_EQ(itemIsOftype(name, type), type == c.type && type != 0) << c.name << " " << type;
    }
}

TEST(conduoUtilities, everyByteIsEscapedAsItsEscapingSays)
{
    const QByteArray legacyKept = "-_.!~*'();/?:@&=+$,";
    const QByteArray componentKept = "-._~";
    for (int c = 1; c < 128; ++c) {
        const QString text{QChar(char16_t(c))};
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const QString escaped = QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(stringByAddingPercentEscapes(text), alphanumeric || legacyKept.contains(char(c)) ? text : escaped)
            << c;
        EXPECT_EQ(stringByAddingPercentEscapesForURIComponent(text),
                  alphanumeric || componentKept.contains(char(c)) ? text : escaped)
            << c;
    }
    // Beyond ASCII: each UTF-8 byte, upper-case hexadecimal.
    for (int c = 0x80; c < 0x100; ++c) {
        const QString text{QChar(char16_t(c))};
        const QByteArray utf8 = text.toUtf8();
        const QString escaped = QStringLiteral("%%1%%2")
                                    .arg(quint8(utf8[0]), 2, 16, QLatin1Char('0'))
                                    .arg(quint8(utf8[1]), 2, 16, QLatin1Char('0'))
                                    .toUpper();
        EXPECT_EQ(stringByAddingPercentEscapes(text), escaped) << c;
        EXPECT_EQ(stringByAddingPercentEscapesForURIComponent(text), escaped) << c;
    }
    EXPECT_EQ(stringByAddingPercentEscapes(QString(QChar(u'\0'))), "%00");
    EXPECT_EQ(stringByAddingPercentEscapes("a b\u00e9"), "a%20b%C3%A9");
    EXPECT_EQ(stringByAddingPercentEscapes("abc=def&x"), "abc=def&x");
    EXPECT_EQ(stringByAddingPercentEscapesForURIComponent("a+b.mp3"), "a%2Bb.mp3");
    EXPECT_EQ(stringByAddingPercentEscapesForURIComponent("\U0001F600"), "%F0%9F%98%80");
    EXPECT_TRUE(stringByAddingPercentEscapes(QString()).isNull());
    EXPECT_FALSE(stringByAddingPercentEscapes(QLatin1StringView("")).isNull());
}

TEST(conduoUtilities, aSurrogatePairOfReferencesReadsAsOneCharacter)
{
    const QByteArray document = "<r>smile &#55357;&#56832; here</r>";
    OBLError error;
    const auto root = documentWithSurrogateData(document, &error);
    ASSERT_TRUE(root) << qPrintable(errorDescription(error));
    EXPECT_EQ(root->stringValue(), QStringLiteral("smile \U0001F600 here"));
    EXPECT_EQ(root->stringValue().count(QStringLiteral("\U0001F600")), 1);
    EXPECT_FALSE(isErrorSet(error));

    // A document that reads as it is stays as it is.
    EXPECT_EQ(documentWithSurrogateData("<r>&#5000;</r>", nullptr)->stringValue(), QStringLiteral("\u1388"));
}

TEST(conduoUtilities, theRepairPassesOverWhatIsNoPairAndAlwaysEnds)
{
    struct Case
    {
        const char* text;
        const char* repaired;
    };
    const Case cases[] = {
        {"&#55357;", "&#55357;"},                            // a lone high surrogate at the end
        {"&#55357;&#5", "&#55357;&#5"},                      // cut short
        {"&#56832;&#55357;", "&#56832;&#55357;"},            // low before high
        {"&#55357;&#50000;", "&#55357;&#50000;"},            // a second reference that is no low surrogate
        {"&#5x357;&#56832;", "&#5x357;&#56832;"},            // not digits
        {"&#55357;x&#56832;", "&#55357;x&#56832;"},          // not adjacent
        {"&#5&#55357;&#56832;", "&#5\U0001F600"},            // a bad one right before a good one
        {"&#55357;&#56832;&#55357;&#56832;", "\U0001F600\U0001F600"},
        {"&#5", "&#5"},
    };
    for (const Case& c : cases) {
        bool changed = true;
        EXPECT_EQ(repairSurrogateReferences(QString::fromUtf8(c.text), &changed), QString::fromUtf8(c.repaired))
            << c.text;
        EXPECT_EQ(changed, qstrcmp(c.text, c.repaired) != 0) << c.text;
    }
    OBLError error;
    EXPECT_FALSE(documentWithSurrogateData("<r>&#55357;</r>", &error));
    EXPECT_TRUE(isErrorSet(error));
}

// A library's walk keeps every path it joins: a joined path holds one "/"
// between its parts and no spare room.
TEST(conduoUtilities, joinedPathsHaveOneSlashAndNoSpareRoom)
{
    const struct
    {
        const char* folder;
        const char* name;
        const char* joined;
        bool made; // not one of the parts handed back
    } cases[] = {
        {"/home/u/Music/Some folder of songs", "A song with a long name.mp3",
         "/home/u/Music/Some folder of songs/A song with a long name.mp3", true},
        {"/home/u/Music/", "//song.mp3", "/home/u/Music/song.mp3", true},
        {"", "song.mp3", "song.mp3", false},
        {"/home/u/Music", "/", "/home/u/Music", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joined);
        const QString joined = PCJoinPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name));
        EXPECT_EQ(joined, QString::fromUtf8(c.joined));
        if (c.made) {
            EXPECT_EQ(joined.capacity(), joined.size());
        }
    }
}

TEST(conduoUtilities, versionNumbersWeighTheLastComponentOnceAndTheOthers5000Times)
{
    EXPECT_EQ(VersionComparator::getVersionComparatorProduct("1.2"), 25002);
    EXPECT_EQ(VersionComparator::getVersionComparatorProduct("1.2.3"),
              VersionComparator::getVersionComparatorProduct("2.1.3"));
    EXPECT_EQ(VersionComparator::getVersionComparatorProduct("1.2.3"), 1 + 4 + 3 * 5000 + 2 * 5000);
    EXPECT_EQ(VersionComparator::getVersionComparatorProduct("1.x.3"), 1 + 4 + 5000 + 2 * 5000);
    EXPECT_EQ(VersionComparator::normaliseValuesFromArray({"1"}), (QStringList{"1", "0", "0"}));
    EXPECT_EQ(VersionComparator::normaliseValuesFromArray({"1", "2", "3", "4"}), (QStringList{"1", "2", "3", "4"}));
}

class conduoLibMTPLogLevel : public testing::Test
{
protected:
    void TearDown() override { setConduoBundleFolder(QString()); }

    void writeInfo(const QByteArray& json)
    {
        QFile file(QDir(folder.path()).filePath("Info.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }

    QTemporaryDir folder;
};

TEST_F(conduoLibMTPLogLevel, isReadOnceFromConduosInformationList)
{
    writeInfo(R"({"CFBundleIdentifier": "com.Pavex.Conduo", "libMTPLogLevel": 263})");
    setConduoBundleFolder(folder.path());
    DCLogCapture log;
    EXPECT_EQ(libMTPLogLevel(), 263);
    writeInfo(R"({"CFBundleIdentifier": "com.Pavex.Conduo", "libMTPLogLevel": 1})");
    EXPECT_EQ(libMTPLogLevel(), 263);
    EXPECT_EQ(log.lines(), QStringList{"set libMTPLogLevel 263"});
}

TEST_F(conduoLibMTPLogLevel, isZeroWithoutTheKeyAndUnreadWithoutTheBundle)
{
    setConduoBundleFolder(folder.path());
    EXPECT_EQ(libMTPLogLevel(), libMTPLogLevelUnread);
    writeInfo(R"({"CFBundleIdentifier": "com.example.Other", "libMTPLogLevel": 5})");
    EXPECT_EQ(libMTPLogLevel(), libMTPLogLevelUnread);
    writeInfo(R"({"CFBundleIdentifier": "com.Pavex.Conduo"})");
    EXPECT_EQ(libMTPLogLevel(), 0);
}

TEST_F(conduoLibMTPLogLevel, theBuiltBundleLiesBesideTheLibrary)
{
    setConduoBundleFolder(QString());
    EXPECT_EQ(libMTPLogLevel(), 0);
}

TEST(conduoCFileManager, errnoValuesMapToTheFileErrorCodes)
{
    struct Case
    {
        int errnoValue;
        int read;
        int write;
    };
    const Case cases[] = {
        {EPERM, 257, 513}, {ENOENT, 260, 4},   {EDEADLK, 255, 255}, {EINVAL, 258, 514},
        {EFBIG, 263, 263}, {ENOSPC, 640, 640}, {EROFS, 642, 642},   {EACCES, 256, 512},
        {EIO, 256, 512},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileManager::erronToNSErrorCode(c.errnoValue, true), c.read) << c.errnoValue;
        EXPECT_EQ(CFileManager::erronToNSErrorCode(c.errnoValue, false), c.write) << c.errnoValue;
    }
    const OBLError error = CFileManager::fileError("/x/y", ENOENT, true);
    EXPECT_EQ(error.domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(error.code(), 260);
    EXPECT_EQ(error.userInfo().value(CFileManager::filePathKey).toString(), "/x/y");
    EXPECT_EQ(DCUnderlyingError(error).code(), ENOENT);
}

TEST(conduoCFileManager, copiesReplaceTheTargetOnlyWhenComplete)
{
    QTemporaryDir dir;
    const CFileManager files;
    const QString source = dir.filePath("source.bin");
    const QString target = dir.filePath("target.bin");
    ASSERT_TRUE(files.createFileAtPath(source, "new bytes", {}));
    ASSERT_TRUE(files.createFileAtPath(target, "old", {}));
    const QDateTime written = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }

    OBLError error;
    ASSERT_TRUE(files.copyItemAtPath(source, target, &error)) << qPrintable(errorDescription(error));
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "new bytes");
    // The copy keeps the source's modification date.
    EXPECT_EQ(QFileInfo(target).lastModified().toUTC(), written);
    // Nothing of the staging is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"source.bin", "target.bin"}));

    // A missing source leaves the target as it was and says so.
    EXPECT_FALSE(files.copyItemAtPath(dir.filePath("missing"), target, &error));
    EXPECT_EQ(error.code(), 260);
    EXPECT_TRUE(QFile::exists(target));

    // A folder replaces a folder, with everything in it.
    ASSERT_TRUE(files.createDirectoryAtPath(dir.filePath("a/b"), true, {}, &error));
    ASSERT_TRUE(files.createFileAtPath(dir.filePath("a/b/c.txt"), "c", {}));
    ASSERT_TRUE(files.createDirectoryAtPath(dir.filePath("d"), false, {}, &error));
    ASSERT_TRUE(files.copyItemAtPath(dir.filePath("a"), dir.filePath("d"), &error));
    EXPECT_EQ(files.subpathsOfDirectoryAtPath(dir.filePath("d"), &error).value_or(QStringList()),
              (QStringList{"b", "b/c.txt"}));
    EXPECT_EQ(files.contentsOfDirectoryAtPath(dir.filePath("d"), &error).value_or(QStringList()), QStringList{"b"});
}

TEST(conduoCFileManager, attributesAndFailuresUseThePlatformsKeysAndCodes)
{
    QTemporaryDir dir;
    const CFileManager files;
    const QString file = dir.filePath("f.txt");
    ASSERT_TRUE(files.createFileAtPath(file, "12345", {{CFileManager::filePosixPermissionsKey, 0640}}));
    OBLError error;
    const auto attributes = files.attributesOfItemAtPath(file, &error);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->value(CFileManager::fileSizeKey).toULongLong(), 5u);
    EXPECT_EQ(attributes->value(CFileManager::fileTypeKey).toString(), CFileManager::fileTypeRegular);
    EXPECT_EQ(attributes->value(CFileManager::filePosixPermissionsKey).toInt(), 0640);
    EXPECT_TRUE(attributes->value(CFileManager::fileModificationDateKey).toDateTime().isValid());
    EXPECT_TRUE(files.attributesOfFileSystemForPath(dir.path(), &error)->value(CFileManager::fileSystemSizeKey)
                    .toULongLong() > 0);

    bool isDirectory = true;
    EXPECT_TRUE(files.fileExistsAtPath(file, &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_FALSE(files.createDirectoryAtPath(file, true, {}, &error));
    EXPECT_EQ(error.domain(), CFileManager::errorDomain);
    EXPECT_FALSE(files.removeItemAtPath(dir.filePath("none"), &error));
    EXPECT_EQ(error.code(), 4);
    EXPECT_FALSE(files.contentsOfDirectoryAtPath(dir.filePath("none"), &error));
    EXPECT_EQ(error.code(), 260);
    EXPECT_TRUE(files.removeItemAtPath(file, &error));
    EXPECT_FALSE(files.fileExistsAtPath(file));
}

} // namespace
