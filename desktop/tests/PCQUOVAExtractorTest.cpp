// The highlight-video reader over files made by the test box writer: the
// table's entries, the cover, the slow-motion marker, saving frames, and
// the offsets and sizes a damaged file may give.
#include "HighlightVideoWriter.h"
#include "PCLogControl.h"
#include "PCQUOVAExtractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The reader's log lines while it lives.
class LogLines
{
public:
    LogLines()
    {
        PCLogControl::setTestLineSink([lines = m_lines](const std::string& line) {
            const std::scoped_lock lock(lines->mutex);
            lines->texts.append(QString::fromStdString(line));
        });
    }
    ~LogLines() { PCLogControl::setTestLineSink({}); }
    int count(const QString& text) const
    {
        const std::scoped_lock lock(m_lines->mutex);
        return int(m_lines->texts.count(text));
    }
    bool has(const char* text) const { return count(QString::fromUtf8(text)) > 0; }
    // "*" stands for any text.
    bool matches(const char* pattern) const
    {
        QString expression = QRegularExpression::escape(QString::fromUtf8(pattern));
        expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
        const QRegularExpression wildcard(QRegularExpression::anchoredPattern(expression));
        const std::scoped_lock lock(m_lines->mutex);
        for (const QString& line : m_lines->texts) {
            if (wildcard.match(line).hasMatch())
                return true;
        }
        return false;
    }

private:
    struct Lines
    {
        std::mutex mutex;
        QStringList texts;
    };
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
};

class desktopPCQUOVAExtractor : public ::testing::Test
{
protected:
    QString write(const HighlightVideoWriter& writer, const QString& name = QStringLiteral("clip.mp4"))
    {
        // A folder per file: rewriting one file in place makes the file
        // system flush it at every close.
        const QString folder = m_folder.filePath(QString::number(++m_files));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(writer.write(path));
        return path;
    }
    QStringList infoTexts(PCQUOVAExtractor& extractor, const QString& tag)
    {
        QStringList texts;
        const ZeltoMetadata metadata = extractor.zeltoMetadata().value(tag);
        for (const QVariant& info : metadata.mDataInfo())
            texts.append(info.toMap().value(QStringLiteral("info")).toString());
        return texts;
    }

    QTemporaryDir m_folder;
    int m_files = 0;
    LogLines m_log;
};

} // namespace

TEST_F(desktopPCQUOVAExtractor, readsFramesCoverAndSizesWithEitherOffsetWidth)
{
    for (const bool use32Bits : {false, true}) {
        HighlightVideoWriter writer;
        writer.use32Bits = use32Bits;
        writer.frame(10, "jpeg-A");
        writer.frame(11, "jpeg-BB");
        writer.frame(12, "jpeg-CCC");
        writer.rawEntry("NOTE", 0, "a value nobody reads");
        writer.cover(12);
        PCQUOVAExtractor extractor(write(writer));

        ASSERT_EQ(extractor.frameCount(), 3) << use32Bits;
        EXPECT_EQ(extractor.frame(0), QByteArray("jpeg-A"));
        EXPECT_EQ(extractor.frame(2), QByteArray("jpeg-CCC"));
        EXPECT_TRUE(extractor.frame(3).isNull());
        EXPECT_TRUE(m_log.has("PCQUOVAExtractor get frame index 3 out of range 3"));
        EXPECT_EQ(extractor.coverIndex(), 2);
        EXPECT_EQ(extractor.zeltoTableVersion(), 1u);

        const quint64 first = writer.contentStart;
        EXPECT_EQ(infoTexts(extractor, "QJPG"),
                  QStringList({QStringLiteral("10,%1,14").arg(first), QStringLiteral("11,%1,15").arg(first + 14),
                               QStringLiteral("12,%1,16").arg(first + 29)}));
        const ZeltoMetadata frames = extractor.zeltoMetadata().value("QJPG");
        EXPECT_TRUE(frames.mIsData());
        EXPECT_FALSE(extractor.zeltoMetadata().value("QCVR").mIsData());
        const qint64 tableSize = 8 + 3 * (12 + (use32Bits ? 12 : 16)) + (12 + 20) + (12 + 8) + 4;
        EXPECT_EQ(extractor.zeltoDataSize(), tableSize + 14 + 15 + 16);
        EXPECT_TRUE(m_log.has(use32Bits ? "PCQUOVAExtractor version 1, use32Bits 1"
                                        : "PCQUOVAExtractor version 1, use32Bits 0"));
    }
}

TEST_F(desktopPCQUOVAExtractor, versionTwoReadsNothing)
{
    HighlightVideoWriter writer;
    writer.version = 2;
    writer.frame(1, "jpeg");
    writer.cover(1);
    PCQUOVAExtractor extractor(write(writer));
    EXPECT_EQ(extractor.frameCount(), 0);
    EXPECT_EQ(extractor.coverIndex(), 0);
    EXPECT_TRUE(m_log.has("PCQUOVAExtractor Zelto Table version incorrect!! Skip parsing Zelto table"));
}

TEST_F(desktopPCQUOVAExtractor, dataInfoOfTheOtherWidthIsSkipped)
{
    HighlightVideoWriter writer;
    writer.use32Bits = true;
    writer.frame(1, "kept");
    writer.rawEntry("QJPG", 1, QByteArray(16, '\0'));
    PCQUOVAExtractor extractor(write(writer));
    EXPECT_EQ(extractor.frameCount(), 1);
    EXPECT_EQ(extractor.zeltoMetadata().value("QJPG").mDataInfo().size(), 1);
    EXPECT_TRUE(m_log.has("PCQUOVAExtractor size of data info is not correct, expect 12 but 16!"));
}

TEST_F(desktopPCQUOVAExtractor, blockWithWrongTrailingTagIsSkippedEntirely)
{
    HighlightVideoWriter writer;
    writer.dataEntry("QJPG", 1, writer.addBlock("QJPG", "broken", "QJPX"), 14);
    writer.frame(2, "good");
    writer.cover(2);
    PCQUOVAExtractor extractor(write(writer));
    EXPECT_EQ(extractor.frameCount(), 1);
    EXPECT_EQ(extractor.frame(0), QByteArray("good"));
    EXPECT_EQ(extractor.zeltoMetadata().value("QJPG").mDataInfo().size(), 1);
    EXPECT_EQ(extractor.coverIndex(), 0);
    EXPECT_TRUE(m_log.has("PCQUOVAExtractor Tag check header tag failed expect QJPG but is QJPX"));
}

TEST_F(desktopPCQUOVAExtractor, entryWithoutDataBlockIsRecordedButReadsNoFrame)
{
    HighlightVideoWriter writer;
    writer.dataEntry("QJPG", 0xFFFFFFFF, 0xFFFFFFFFFFull, 0xFFFFFFF0);
    writer.frame(5, "five");
    writer.frame(6, "six");
    writer.cover(6);
    PCQUOVAExtractor extractor(write(writer));
    EXPECT_EQ(extractor.frameCount(), 2);
    EXPECT_EQ(infoTexts(extractor, "QJPG").first(), QStringLiteral("-1,1099511627775,-16"));
    // Metadata positions run one ahead of frame positions from here on.
    EXPECT_EQ(extractor.coverIndex(), 2);
    EXPECT_EQ(extractor.frame(1), QByteArray("six"));
}

TEST_F(desktopPCQUOVAExtractor, laterCoverEntryWins)
{
    HighlightVideoWriter writer;
    writer.frame(1, "one");
    writer.frame(2, "two");
    writer.frame(3, "three");
    writer.cover(1);
    writer.cover(3);
    PCQUOVAExtractor extractor(write(writer));
    EXPECT_EQ(extractor.coverIndex(), 2);
    EXPECT_TRUE(m_log.has("Tag [QCVR] is duplicated, remove previous one."));
    EXPECT_TRUE(m_log.has("PCQUOVAExtractor get coverIndex:3"));
}

TEST_F(desktopPCQUOVAExtractor, damagedPointersAndTablesGiveNoFrames)
{
    using W = HighlightVideoWriter;
    struct Case
    {
        const char* name;
        void (*damage)(W&);
        const char* log;
    };
    const Case cases[] = {
        {"pointer shorter than its fields", [](W& w) { w.pointerOverride = W::be32(1) + W::be32(0) + W::be32(0); },
         "PCQUOVAExtractor get moov.udta.zltb.data error"},
        {"32-bit pointer one byte short",
         [](W& w) { w.pointerOverride = W::be32(1) + W::be32(1) + W::be32(32) + QByteArray(3, '\0'); },
         "PCQUOVAExtractor get moov.udta.zltb.data error"},
        {"no version word", [](W& w) { w.pointerOverride = "\0\0\0"; }, "PCQUOVAExtractor get moov.udta.zltb.data error"},
        {"table past the end",
         [](W& w) { w.pointerOverride = W::be32(1) + W::be32(0) + W::be64(1ull << 40) + W::be32(64); },
         "PCQUOVAExtractor table offset 1099511627776 size 64 outside the file of *"},
        {"table offset near 2^64",
         [](W& w) { w.pointerOverride = W::be32(1) + W::be32(0) + W::be64(~0ull - 4) + W::be32(64); },
         "PCQUOVAExtractor table offset * outside the file of *"},
        {"4 GiB table", [](W& w) { w.pointerOverride = W::be32(1) + W::be32(1) + W::be32(32) + W::be32(0xFFFFFFFF); },
         "PCQUOVAExtractor table offset 32 size 4294967295 outside the file of *"},
        {"table too small", [](W& w) { w.pointerOverride = W::be32(1) + W::be32(1) + W::be32(32) + W::be32(6); },
         "PCQUOVAExtractor table offset 32 size 6 outside the file of *"},
        {"block past the end", [](W& w) { w.dataEntry("QJPG", 1, 1ull << 40, 64); },
         "PCQUOVAExtractor data block offset 1099511627776 size 64 outside the file of *"},
        {"4 GiB block", [](W& w) { w.dataEntry("QJPG", 1, w.contentStart, 0xFFFFFFFF); },
         "PCQUOVAExtractor data block offset 32 size 4294967295 outside the file of *"},
        {"block shorter than its tags", [](W& w) { w.dataEntry("QJPG", 1, w.contentStart, 7); },
         "PCQUOVAExtractor data block offset 32 size 7 outside the file of *"},
        {"value over 4 MiB", [](W& w) { w.entries += QByteArray("BIGV") + W::be32(0) + W::be32(0x400001); },
         "PCQUOVAExtractor size of metadata is over 4MB, not allowed to read"},
        {"cover value too short", [](W& w) { w.rawEntry("QCVR", 0, QByteArray(2, '\0')); },
         "PCQUOVAExtractor tag QCVR value too short"},
    };
    for (const Case& c : cases) {
        HighlightVideoWriter writer;
        c.damage(writer);
        LogLines log;
        PCQUOVAExtractor extractor(write(writer));
        EXPECT_EQ(extractor.frameCount(), 0) << c.name;
        EXPECT_EQ(extractor.coverIndex(), 0) << c.name;
        EXPECT_TRUE(log.matches(c.log)) << c.name;
    }
}

// Blocks are placed far out in a sparse file, so that the limits are met
// without writing their bytes.
TEST_F(desktopPCQUOVAExtractor, frameLimitsRefuseBigBlocksWithALogLine)
{
    struct Case
    {
        const char* name;
        QList<quint32> blockSizes;
        int frames;
        const char* log;
    };
    const quint32 mib = 1024 * 1024;
    const Case cases[] = {
        {"one block over 16 MiB", {16 * mib + 9, 1000}, 1,
         "PCQUOVAExtractor data block size 16777225 is over 16MB, not allowed to read"},
        {"frames over 64 MiB", {15 * mib, 15 * mib, 15 * mib, 15 * mib, 15 * mib, 1000}, 5,
         "PCQUOVAExtractor frames are over 64MB, not allowed to read more"},
    };
    for (const Case& c : cases) {
        HighlightVideoWriter writer;
        for (qsizetype i = 0; i < c.blockSizes.size(); ++i)
            writer.dataEntry("QJPG", quint32(i), 0, c.blockSizes.at(i));
        // The entries keep their length whatever the offsets, so the file
        // ends at the same place once the offsets are filled in.
        quint64 offset = quint64(writer.bytes().size());
        writer.entries.clear();
        QList<quint64> offsets;
        for (qsizetype i = 0; i < c.blockSizes.size(); ++i) {
            writer.dataEntry("QJPG", quint32(i), offset, c.blockSizes.at(i));
            offsets.append(offset);
            offset += c.blockSizes.at(i);
        }
        const QString path = write(writer);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(qint64(offset)));
        for (qsizetype i = 0; i < offsets.size(); ++i) {
            for (const quint64 at : {offsets.at(i), offsets.at(i) + c.blockSizes.at(i) - 4}) {
                ASSERT_TRUE(file.seek(qint64(at)));
                file.write("QJPG");
            }
        }
        file.close();

        LogLines log;
        PCQUOVAExtractor extractor(path);
        EXPECT_EQ(extractor.frameCount(), c.frames) << c.name;
        EXPECT_EQ(extractor.frame(c.frames - 1).size(), 992) << c.name; // the last, small block
        EXPECT_TRUE(log.matches(c.log)) << c.name;
    }
}

TEST_F(desktopPCQUOVAExtractor, headerFooterAndMissingFile)
{
    {
        HighlightVideoWriter writer;
        writer.frame(1, "x");
        QByteArray bytes = writer.bytes();
        const qsizetype table = bytes.indexOf("ZMTa");
        bytes[table + 3] = 'A';
        QFile file(m_folder.filePath("header.mp4"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(PCQUOVAExtractor(file.fileName()).frameCount(), 0);
        EXPECT_TRUE(m_log.has("PCQUOVAExtractor Table header incorrect!"));

        bytes[table + 3] = 'a';
        bytes[bytes.lastIndexOf("ZMTa") + 0] = 'z';
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_EQ(PCQUOVAExtractor(file.fileName()).frameCount(), 0);
        EXPECT_TRUE(m_log.has("PCQUOVAExtractor Table footer incorrect!"));
    }
    PCQUOVAExtractor missing(m_folder.filePath("missing.mp4"));
    EXPECT_EQ(missing.frameCount(), 0);
    EXPECT_FALSE(missing.IsSlowMotion());
    EXPECT_TRUE(m_log.matches("PCQUOVAExtractor Failed to open file '*missing.mp4'. (No such file or directory)"));
    EXPECT_FALSE(m_log.has("PCQUOVAExtractor get _zlt.data error"));
}

TEST_F(desktopPCQUOVAExtractor, slowMotionMarker)
{
    struct Case
    {
        const char* name;
        QByteArray marker;
        bool slowMotion;
        const char* log;
    };
    const Case cases[] = {
        {"slmt", QByteArray("\0\0\0\1slmt", 8), true, "PCQUOVAExtractor IsSlowMotion:*clip.mp4 YES"},
        {"with more after it", QByteArray("abcdslmtxyz"), true, "PCQUOVAExtractor IsSlowMotion:*clip.mp4 YES"},
        {"upper case", QByteArray("abcdSLMT"), false, "PCQUOVAExtractor IsSlowMotion:*clip.mp4 NO"},
        {"other letters", QByteArray("abcdslmx"), false, "PCQUOVAExtractor IsSlowMotion:*clip.mp4 NO"},
        {"too short", QByteArray("abcdslm"), false, "PCQUOVAExtractor get _zlt.data error"},
        {"no marker box", QByteArray(), false, "PCQUOVAExtractor get _zlt.data error"},
    };
    for (const Case& c : cases) {
        HighlightVideoWriter writer;
        writer.marker = c.marker;
        LogLines log;
        const PCQUOVAExtractor extractor(write(writer));
        EXPECT_EQ(extractor.IsSlowMotion(), c.slowMotion) << c.name;
        EXPECT_TRUE(log.matches(c.log)) << c.name;
    }
}

TEST_F(desktopPCQUOVAExtractor, saveToFileTakesTheFirstFreeName)
{
    HighlightVideoWriter writer;
    writer.frame(1, "first frame");
    writer.frame(2, "second frame");
    const QString video = write(writer, QStringLiteral("clip.v2.mp4"));
    const QDir folder = QFileInfo(video).dir();
    const auto touch = [&](const QString& name) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(touch(QStringLiteral("clip.v2_1.jpg")));

    PCQUOVAExtractor extractor(video);
    EXPECT_TRUE(extractor.saveToFile(0));
    QFile saved(folder.filePath(QStringLiteral("clip.v2_2.jpg")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("first frame"));
    EXPECT_TRUE(m_log.matches("PCQUOVAExtractor saveToFile *clip.v2_2.jpg: "));
    EXPECT_TRUE(extractor.saveToFile(1));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("clip.v2_3.jpg"))));
    // Nothing but the frames is left beside the video.
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 4);

    EXPECT_FALSE(extractor.saveToFile(2));
    EXPECT_FALSE(extractor.saveToFile(-1));
    EXPECT_TRUE(m_log.has("PCQUOVAExtractor saveToFile index 2 out of range 2"));

    for (int k = 4; k <= 1000; ++k)
        ASSERT_TRUE(touch(QStringLiteral("clip.v2_%1.jpg").arg(k)));
    EXPECT_FALSE(extractor.saveToFile(0));
    EXPECT_TRUE(m_log.has("PCQUOVAExtractor saveToFile should save more than 1000 jpgs"));
}

// The pages that show one video share its reader across threads: one parse,
// the same answers everywhere.
TEST_F(desktopPCQUOVAExtractor, sharedReaderParsesOnceForAllThreads)
{
    HighlightVideoWriter writer;
    writer.frame(1, "one");
    writer.frame(2, "two");
    writer.cover(2);
    const auto extractor = std::make_shared<PCQUOVAExtractor>(write(writer));
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const bool right = extractor->frameCount() == 2 && extractor->coverIndex() == 1
                    && extractor->frame((t + i) % 2) == ((t + i) % 2 ? QByteArray("two") : QByteArray("one"));
                wrong += right ? 0 : 1;
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(m_log.count(QStringLiteral("PCQUOVAExtractor metadatas {")), 1);
}
