// The highlight-video reader over cut and mutated copies of highlight files:
// every cut, every byte set to the values that turn sizes and offsets
// extreme, and seeded random edits. Under AddressSanitizer and
// UndefinedBehaviorSanitizer (build-address/) this is the reader's fuzzing;
// everywhere it checks what a parse may answer.
#include "HighlightVideoWriter.h"
#include "PCQUOVAExtractor.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QList<QByteArray> highlightSeeds()
{
    QList<QByteArray> files;
    for (const bool use32Bits : {false, true}) {
        HighlightVideoWriter writer;
        writer.use32Bits = use32Bits;
        writer.frame(1, "first");
        writer.frame(2, "second frame");
        writer.dataEntry("QJPG", 0xFFFFFFFF, 0, 0);
        writer.rawEntry("NOTE", 0, "value");
        writer.cover(2);
        writer.marker = "....slmt";
        files.append(writer.bytes());
    }
    return files;
}

QList<QByteArray> highlightMutationsOf(const QByteArray& seed)
{
    QList<QByteArray> out;
    for (qsizetype at = 0; at < seed.size(); ++at) {
        out.append(seed.left(at));
        for (const char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            QByteArray changed = seed;
            changed[at] = value;
            out.append(changed);
        }
    }
    QRandomGenerator random(20261214); // the same table on every run
    for (int i = 0; i < 400; ++i) {
        QByteArray changed = seed;
        const int edits = 1 + int(random.bounded(8));
        for (int e = 0; e < edits; ++e)
            changed[random.bounded(int(changed.size()))] = char(random.bounded(256));
        out.append(changed);
    }
    return out;
}

} // namespace

TEST(desktopHighlightMutations, damagedFilesGiveWhatTheyHoldOrNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    int files = 0;
    for (const QByteArray& seed : highlightSeeds()) {
        for (const QByteArray& bytes : highlightMutationsOf(seed)) {
            // Rewritten in place and cut to length, never truncated to zero:
            // the file system flushes a file emptied and refilled at close.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(bytes);
            ASSERT_TRUE(file.resize(bytes.size()));
            file.close();
            PCQUOVAExtractor extractor(path);
            const int count = extractor.frameCount();
            const QHash<QString, ZeltoMetadata> metadata = extractor.zeltoMetadata();
            const qsizetype entries = metadata.value(QStringLiteral("QJPG")).mDataInfo().size();
            // A frame comes only from a recorded entry, and its bytes from the file.
            ASSERT_LE(count, entries) << files;
            qint64 frameBytes = 0;
            for (int i = 0; i < count; ++i)
                frameBytes += extractor.frame(i).size();
            ASSERT_LE(frameBytes, bytes.size()) << files;
            const int cover = extractor.coverIndex();
            ASSERT_TRUE(cover == 0 || cover < entries) << files;
            ASSERT_TRUE(extractor.frame(count).isNull());
            extractor.IsSlowMotion();
            ++files;
        }
    }
    EXPECT_GT(files, 2000);
}
