// Tag writes through the audio parser: a write that fails part-way (a full
// disk, a quota) leaves the song byte for byte and answers false; one that
// succeeds leaves a song that still plays, with its mode, and nothing beside;
// a song whose offset tables lie is refused before anything is written.
#include "MediaFixtures.h"

#include "FileSizeLimit.h"
#include "OBLTemporaryHome.h"
#include "PCAudioParser.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

using namespace MediaFixtures;

namespace {

class desktopMediaTagWrite : public OBLHomeTest
{
protected:
    QString folder() const { return homePath() + QStringLiteral("/Songs"); }

    QByteArray bytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What ffmpeg decodes of the song, as 16-bit mono samples: a cut file
    // decodes to less, or to nothing.
    qint64 decodedBytes(const QString& path) const
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-i"), path,
                                                QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-f"),
                                                QStringLiteral("s16le"), QStringLiteral("-")});
        if (!ffmpeg.waitForStarted(-1))
            return -1;
        ffmpeg.closeWriteChannel();
        ffmpeg.waitForFinished(-1);
        return ffmpeg.readAllStandardOutput().size();
    }

    QStringList entries() const { return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
};

// The bytes this process has written, as the kernel counts its writes; -1
// when it does not say.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
}

// A title long enough that no format's padding holds it: the tag grows, and
// with it the file.
const QString longTitle = QString(8192, QLatin1Char('t'));

struct Song
{
    const char* name;
    std::function<bool(const QString&)> make;
};

const Song songs[] = {
    {"tone.mp3", [](const QString& path) { return makeMp3(path, 6, {"--tt", "Old"}); }},
    // libavformat's own layout: the media data first, the index behind it.
    {"moov-last.m4a", [](const QString& path) { return makeAudio(path, Audio::m4a, 6); }},
    // The layout of files made for streaming: the index first, so a longer
    // tag moves all the media data.
    {"moov-first.m4a",
     [](const QString& path) {
         const QString plain = path + QStringLiteral(".plain.m4a");
         const bool made = makeAudio(plain, Audio::m4a, 6)
             && runProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                     plain, QStringLiteral("-c"), QStringLiteral("copy"),
                                                     QStringLiteral("-movflags"), QStringLiteral("+faststart"), path});
         QFile::remove(plain);
         return made;
     }},
};

} // namespace

TEST_F(desktopMediaTagWrite, aWriteThatBreaksOffLeavesTheSongByteForByteAndAnswersFalse)
{
    for (const Song& song : songs) {
        SCOPED_TRACE(song.name);
        ASSERT_TRUE(QDir().mkpath(folder()));
        const QString path = folder() + QLatin1Char('/') + QLatin1String(song.name);
        ASSERT_TRUE(song.make(path));
        const QByteArray before = bytes(path);
        ASSERT_FALSE(before.isEmpty());
        {
            PCAudioParser parser;
            ASSERT_TRUE(parser.open(path));
            parser.setAudioTitle(longTitle);
            parser.setAudioArtist(QStringLiteral("Someone"));
            // The disk fills when the file would grow past its size.
            const FileSizeLimit full(rlim_t(before.size()));
            ASSERT_TRUE(full.isSet());
            EXPECT_FALSE(parser.save());
        }
        EXPECT_EQ(bytes(path), before);
        EXPECT_EQ(entries(), QStringList{QLatin1String(song.name)});
        ASSERT_TRUE(QDir(folder()).removeRecursively());
    }
}

TEST_F(desktopMediaTagWrite, aWriteThatSucceedsLeavesAPlayingSongWithItsModeAndNothingBeside)
{
    for (const Song& song : songs) {
        SCOPED_TRACE(song.name);
        ASSERT_TRUE(QDir().mkpath(folder()));
        const QString path = folder() + QLatin1Char('/') + QLatin1String(song.name);
        ASSERT_TRUE(song.make(path));
        const qint64 samples = decodedBytes(path);
        ASSERT_GT(samples, 0);
        const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(path, mode));
        // A song reached through a link: the link stays, its file changes.
        const QString link = folder() + QStringLiteral("/link-") + QLatin1String(song.name);
        ASSERT_TRUE(QFile::link(path, link));
        {
            PCAudioParser parser;
            ASSERT_TRUE(parser.open(link));
            parser.setAudioTitle(longTitle);
            parser.setAudioTrackNumber(9);
            ASSERT_TRUE(parser.save());
            // The parser reads the song as it now is.
            EXPECT_EQ(parser.getAudioTitle(), longTitle);
        }
        TagLib::FileRef written(QFile::encodeName(path).constData());
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(QString::fromStdString(written.tag()->title().to8Bit(true)), longTitle);
        EXPECT_EQ(written.tag()->track(), 9u);
        EXPECT_EQ(decodedBytes(path), samples);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(path).permissions() & QFile::Permissions(0x7077), mode);
        QStringList expected{QLatin1String(song.name), QStringLiteral("link-") + QLatin1String(song.name)};
        expected.sort();
        EXPECT_EQ(entries(), expected);
        ASSERT_TRUE(QDir(folder()).removeRecursively());
    }
}

// TagLib's MP4 writer rewrites as many chunk offsets as a table claims when
// the tag's size changes, whatever the table's box holds: a table that
// claims more is refused before any copy is written, and the song stays as
// it is. (The report's 2.6 KB file claimed 1.8 billion entries: 7 GB.)
TEST_F(desktopMediaTagWrite, aSongWhoseOffsetTableClaimsMoreThanItsBoxHoldsIsRefusedWithNothingWritten)
{
    std::mutex logMutex;
    QStringList log;
    struct LogSink
    {
        LogSink(std::mutex& mutex, QStringList& lines)
        {
            PCLogControl::setTestLineSink([&mutex, &lines](const std::string& line) {
                const std::scoped_lock lock(mutex);
                lines.append(QString::fromStdString(line));
            });
        }
        ~LogSink() { PCLogControl::setTestLineSink({}); }
    } sink(logMutex, log);
    struct Case
    {
        const Song& song;
        QByteArray table;
        quint32 count;
    } cases[] = {
        {songs[1], "stco", 1000000},
        {songs[2], "stco", 1000000},
        {songs[2], "co64", 500000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.song.name) + " " + c.table.toStdString());
        ASSERT_TRUE(QDir().mkpath(folder()));
        const QString path = folder() + QLatin1Char('/') + QLatin1String(c.song.name);
        ASSERT_TRUE(c.song.make(path));
        QByteArray lying = bytes(path);
        const qsizetype type = lying.indexOf("stco");
        ASSERT_GT(type, 4);
        lying.replace(type, 4, c.table);
        qToBigEndian(c.count, lying.data() + type + 8);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(lying), lying.size());
        }
        {
            const std::scoped_lock lock(logMutex);
            log.clear();
        }
        {
            PCAudioParser parser;
            ASSERT_TRUE(parser.open(path));
            parser.setAudioTitle(longTitle);
            // Should the table be written after all, it is cut off long
            // before it fills the disk.
            const FileSizeLimit guard(rlim_t(lying.size()) + (64 << 20));
            ASSERT_TRUE(guard.isSet());
            const qint64 before = bytesWritten();
            ASSERT_GE(before, 0);
            EXPECT_FALSE(parser.save());
            // The copy of the song, and no entry of the table.
            EXPECT_LT(bytesWritten() - before, lying.size() + 64 * 1024);
        }
        EXPECT_EQ(bytes(path), lying);
        EXPECT_EQ(entries(), QStringList{QLatin1String(c.song.name)});
        const QString refusal = QStringLiteral("PCAudioParser save: %1 is refused: \"%2\" box at byte ")
                                    .arg(QFileInfo(path).canonicalFilePath(), QString::fromLatin1(c.table));
        {
            const std::scoped_lock lock(logMutex);
            EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const QString& line) { return line.startsWith(refusal); }))
                << qPrintable(log.join(QLatin1Char('\n')));
        }
        ASSERT_TRUE(QDir(folder()).removeRecursively());
    }
}
