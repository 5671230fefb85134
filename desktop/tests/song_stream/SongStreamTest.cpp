// The streams TagLib reads and writes songs through, against the lengths and
// positions a damaged or hostile file makes TagLib ask for: every read gives
// exactly the file's bytes in range, a position never wraps, a write never
// lands where the file has no bytes, and an ask no file could answer is
// named. Labelled asan: under AddressSanitizer a byte outside a buffer fails
// the case even where the sizes would pass.
#include "SongStream.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

namespace {

constexpr unsigned long twoTo63 = 1ul << 63;

// Bytes that hold no MPEG frame sync (no 0xFF), so that no reader takes
// them for audio of its own.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 251 % 0x7F);
    return bytes;
}

// The 219-byte shape of the report: a Musepack SV8 stream whose first packet
// claims a size smaller than its own header, so that the packet's data size
// (size - 2 - the size's own length) wraps to 2^64 - 3.
QByteArray musepackWithWrappedPacket(qsizetype size = 219)
{
    QByteArray bytes = QByteArrayLiteral("MPCK") + QByteArrayLiteral("SH") + QByteArray(1, '\0');
    return bytes + pattern(size - bytes.size());
}

// A packet size written in Musepack's 7-bit groups.
QByteArray musepackSize(unsigned long value, int groups)
{
    QByteArray out;
    for (int i = groups - 1; i >= 0; --i)
        out.append(char(((value >> (7 * i)) & 0x7F) | (i ? 0x80 : 0)));
    return out;
}

class SongStreamTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    QByteArray make(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return QFile::encodeName(path(name));
    }

    QByteArray contents(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

QByteArray bytesOf(const TagLib::ByteVector& block)
{
    return QByteArray(block.data(), qsizetype(block.size()));
}

} // namespace

TEST_F(SongStreamTest, readsAndSeeksGiveTheFilesBytesInRangeAndNameWhatNoFileHas)
{
    // 219 bytes lie wholly in the kept head; 100,000 reach past its 64 KiB.
    const QByteArray small = pattern(219);
    const QByteArray large = pattern(100000);
    struct Case
    {
        const char* name;
        const QByteArray* file;
        std::function<void(SongStream&)> before;
        unsigned long length;
        long at;       // where the read starts, as tell() says before it
        qsizetype got; // bytes it gives, from `at`
        bool beyondAnyFile;
    } cases[] = {
        {"2^63 from the start of a small file", &small, [](SongStream&) {}, twoTo63, 0, 219, true},
        {"2^64 - 1 from inside a small file", &small, [](SongStream& s) { s.seek(100, TagLib::IOStream::Beginning); },
         ULONG_MAX, 100, 119, true},
        {"2^63 past the head of a large file", &large, [](SongStream& s) { s.seek(70000, TagLib::IOStream::Beginning); },
         twoTo63, 70000, 30000, true},
        {"2^64 - 1 inside the head of a large file", &large,
         [](SongStream& s) { s.seek(1000, TagLib::IOStream::Beginning); }, ULONG_MAX, 1000, 99000, true},
        {"across the head's end", &large, [](SongStream& s) { s.seek(60000, TagLib::IOStream::Beginning); }, 10000,
         60000, 10000, false},
        {"at the end", &small, [](SongStream& s) { s.seek(0, TagLib::IOStream::End); }, 16, 219, 0, false},
        {"after the end", &large, [](SongStream& s) { s.seek(1000, TagLib::IOStream::End); }, 16, 101000, 0, false},
        {"2^63 after the end", &small, [](SongStream& s) { s.seek(5, TagLib::IOStream::End); }, twoTo63, 224, 0, true},
        {"a seek before the start stays put", &small,
         [](SongStream& s) {
             s.seek(10, TagLib::IOStream::Beginning);
             s.seek(-1, TagLib::IOStream::Beginning);
             s.seek(-11, TagLib::IOStream::Current);
             s.seek(-220, TagLib::IOStream::End);
             s.seek(LONG_MIN, TagLib::IOStream::End);
         },
         4, 10, 4, false},
        {"a seek that would wrap stays put", &large,
         [](SongStream& s) {
             s.seek(70000, TagLib::IOStream::Beginning);
             s.seek(LONG_MAX, TagLib::IOStream::Current);
             s.seek(LONG_MAX, TagLib::IOStream::End);
         },
         8, 70000, 8, true},
        {"a seek to the last position a file can have", &small,
         [](SongStream& s) { s.seek(LONG_MAX, TagLib::IOStream::Beginning); }, twoTo63, LONG_MAX, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = make(QStringLiteral("song.mpc"), *c.file);
        const std::unique_ptr<SongStream> stream = SongStream::open(name);
        ASSERT_TRUE(stream);
        c.before(*stream);
        ASSERT_EQ(stream->tell(), c.at);
        const TagLib::ByteVector block = stream->readBlock(c.length);
        ASSERT_EQ(qsizetype(block.size()), c.got);
        EXPECT_EQ(bytesOf(block), c.file->mid(std::min<qsizetype>(c.at, c.file->size()), c.got));
        EXPECT_EQ(stream->tell(), c.at + c.got);
        EXPECT_EQ(stream->length(), long(c.file->size()));
        EXPECT_EQ(stream->askedBeyondAnyFile(), c.beyondAnyFile);
        EXPECT_FALSE(stream->failed());
    }
}

TEST_F(SongStreamTest, writesNeverLandWhereTheFileHasNoBytesAndCutWhatTheyReplaceAtItsEnd)
{
    const QByteArray original = pattern(1000);
    const TagLib::ByteVector tag("TAG!", 4);
    struct Case
    {
        const char* name;
        std::function<void(SongStream&)> write;
        QByteArray after;
        bool failed;
        bool beyondAnyFile;
    } cases[] = {
        {"an insert past the end", [&](SongStream& s) { s.insert(tag, 1010, 0); }, original, true, false},
        {"an insert at 2^63", [&](SongStream& s) { s.insert(tag, twoTo63, 0); }, original, true, false},
        {"an insert that replaces 2^64 - 1 bytes", [&](SongStream& s) { s.insert(tag, 10, ULONG_MAX); },
         original.left(10) + "TAG!", false, false},
        {"an insert right behind the end", [&](SongStream& s) { s.insert(tag, 1000, 5); }, original + "TAG!", false,
         false},
        {"a removal of 2^64 - 1 bytes", [&](SongStream& s) { s.removeBlock(10, ULONG_MAX); }, original.left(10), false,
         false},
        {"a removal at 2^63", [&](SongStream& s) { s.removeBlock(twoTo63, 4); }, original, false, false},
        {"a removal behind the end", [&](SongStream& s) { s.removeBlock(1000, 4); }, original, false, false},
        {"a write at the last position a file can have",
         [&](SongStream& s) {
             s.seek(LONG_MAX - 2, TagLib::IOStream::Beginning);
             s.writeBlock(tag);
         },
         original, true, true},
        {"a cut to a negative length", [&](SongStream& s) { s.truncate(-1); }, original, true, false},
        {"a cut to LONG_MIN", [&](SongStream& s) { s.truncate(LONG_MIN); }, original, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = make(QStringLiteral("song.mp3"), original);
        {
            const std::unique_ptr<SongStream> stream = SongStream::open(name);
            ASSERT_TRUE(stream);
            ASSERT_EQ(stream->readBlock(16).size(), 16u); // the head is kept, then let go by the write
            c.write(*stream);
            EXPECT_EQ(stream->failed(), c.failed);
            EXPECT_EQ(stream->askedBeyondAnyFile(), c.beyondAnyFile);
            EXPECT_EQ(stream->length(), long(c.after.size()));
            stream->seek(0, TagLib::IOStream::Beginning);
            EXPECT_EQ(bytesOf(stream->readBlock(ULONG_MAX >> 1)), c.after);
        }
        EXPECT_EQ(contents(QStringLiteral("song.mp3")), c.after);
    }
}

TEST_F(SongStreamTest, musepackPacketsOfHostileSizesAreReadWithinTheFileUnderAnyName)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"the 219-byte file: a data size of 2^64 - 3", musepackWithWrappedPacket()},
        // A packet size of 2 in one byte leaves 2^64 - 1 bytes of data.
        {"a data size of 2^64 - 1",
         QByteArrayLiteral("MPCKSH") + musepackSize(2, 1) + pattern(200)},
        // Ten 7-bit groups: 2^63 + 12 less the 12 bytes of key and size.
        {"a data size of 2^63", QByteArrayLiteral("MPCKSH") + musepackSize(twoTo63 + 12, 10) + pattern(200)},
        // TagLib reads an unknown packet's data and then seeks past as much
        // again: 40,000 bytes of data put the next packet at byte 80,010.
        {"a wrapped packet past the head",
         QByteArrayLiteral("MPCKXX") + musepackSize(40000 + 6, 4) + pattern(80000) + QByteArrayLiteral("SH")
             + QByteArray(1, '\0') + pattern(1000)},
    };
    for (const Case& c : cases) {
        for (const char* extension : {"mpc", "m4a", "ogg", "flac"}) {
            SCOPED_TRACE(std::string(c.name) + " as ." + extension);
            const QByteArray name = make(QStringLiteral("song.") + QLatin1String(extension), c.bytes);
            const std::unique_ptr<SongStream> stream = SongStream::open(name);
            ASSERT_TRUE(stream);
            {
                const TagLib::FileRef file(stream.get(), true, TagLib::AudioProperties::Average);
                if (!file.isNull() && file.tag())
                    (void)file.tag()->title();
            }
            EXPECT_TRUE(stream->askedBeyondAnyFile());
            EXPECT_FALSE(stream->failed());
        }
    }
}
