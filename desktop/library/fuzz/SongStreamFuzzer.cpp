// Song bytes through TagLib as the library scan reads them: a file named
// with one of the extensions TagLib knows (the input's first byte picks it),
// opened through the song stream the audio parser gives TagLib, its tag,
// audio properties and cover art read as the library reads them. Every
// block the stream hands TagLib is checked against the input: no byte from
// outside the file, none from another place in it, no position before its
// start. An MP4 file that the offset-table check lets through is then saved
// with a new title through the stream a tag write uses, and may grow by its
// tag alone.
#include "SongStream.h"
#include "mp4_offset_tables.h"

#include <QByteArray>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The extensions of TagLib's own file types.
constexpr const char* extensions[] = {
    "mp3", "m4a", "ogg", "mpc", "flac", "wav", "aiff", "ape", "wv", "spx", "opus", "oga",
    "tta", "wma", "asf", "mp4", "m4b", "3g2", "aif", "mod", "s3m", "it", "xm",
};

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// The run's own folder, on tmpfs where there is one, removed at exit.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        m_path = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp"))
            + "/song_stream_fuzzer-XXXXXX";
        check(mkdtemp(m_path.data()) != nullptr);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& folder()
{
    static const ScratchFolder scratch;
    return scratch.path();
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0);
    check(SongFileIO::writeFully(fd, 0, reinterpret_cast<const char*>(data), size));
    ::close(fd);
}

// The song stream as TagLib meets it, every answer held against the file.
class CheckingStream : public TagLib::IOStream
{
public:
    CheckingStream(SongStream& stream, const uint8_t* data, size_t size) : m_stream(stream), m_data(data), m_size(size) {}

    TagLib::FileName name() const override { return m_stream.name(); }
    bool readOnly() const override { return m_stream.readOnly(); }
    bool isOpen() const override { return m_stream.isOpen(); }
    long tell() const override { return m_stream.tell(); }
    long length() override
    {
        const long length = m_stream.length();
        check(length == long(m_size));
        return length;
    }
    void seek(long offset, Position p) override
    {
        m_stream.seek(offset, p);
        check(m_stream.tell() >= 0);
    }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        const long at = m_stream.tell();
        TagLib::ByteVector block = m_stream.readBlock(length);
        check(at >= 0 && block.size() <= length);
        if (block.size() > 0) {
            check(uint64_t(at) + block.size() <= m_size);
            check(std::memcmp(block.data(), m_data + at, block.size()) == 0);
        }
        // Short only at the end of the file.
        check(block.size() == length || uint64_t(at) + block.size() == m_size || uint64_t(at) >= m_size);
        check(m_stream.tell() == at + long(block.size()));
        return block;
    }
    // Reading a song never writes it.
    void writeBlock(const TagLib::ByteVector&) override { std::abort(); }
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override { std::abort(); }
    void removeBlock(unsigned long, unsigned long) override { std::abort(); }
    void truncate(long) override { std::abort(); }

private:
    SongStream& m_stream;
    const uint8_t* m_data;
    size_t m_size;
};

void readAsTheLibraryDoes(const TagLib::FileRef& file)
{
    if (const TagLib::Tag* tag = file.tag()) {
        for (const TagLib::String& text : {tag->title(), tag->artist(), tag->album(), tag->genre()})
            (void)text.to8Bit(true);
        (void)tag->year();
        (void)tag->track();
    }
    if (const TagLib::AudioProperties* properties = file.audioProperties()) {
        (void)properties->length();
        (void)properties->bitrate();
        (void)properties->sampleRate();
    }
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file()); mpeg && mpeg->hasID3v2Tag())
        (void)mpeg->ID3v2Tag()->frameListMap().contains("APIC");
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file.file()); mp4 && mp4->tag() && mp4->tag()->contains("covr"))
        (void)mp4->tag()->item("covr").toCoverArtList().size();
}

// The file's descriptor as the MP4 library reads files.
class DescriptorReader : public lib4pm::file_reader
{
public:
    DescriptorReader(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    size_t read(void* buffer, size_t n) override
    {
        size_t got = 0;
        if (!SongFileIO::readFully(m_fd, off_t(m_position), static_cast<char*>(buffer), n, &got))
            return 0;
        m_position += got;
        return got;
    }
    uint64_t get_position() override { return m_position; }
    void seek(uint64_t position) override { m_position = position; }
    uint64_t get_size() override { return m_size; }

private:
    int m_fd;
    uint64_t m_size;
    uint64_t m_position = 0;
};

void saveWithANewTitle(const std::string& path, size_t size)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    check(fd >= 0);
    DescriptorReader reader(fd, size);
    bool fits = true;
    try {
        lib4pm::check_offset_tables(reader);
    } catch (const std::exception&) {
        fits = false;
    }
    if (fits) {
        CheckedFileStream stream(fd, QByteArray::fromStdString(path));
        TagLib::FileRef copy(&stream, false);
        if (!copy.isNull() && copy.tag()) {
            copy.tag()->setTitle("A title of some length, as a user types one");
            copy.save();
            struct stat status{};
            check(::fstat(fd, &status) == 0);
            // The items TagLib renders again, the title, its boxes and
            // padding: never a table's worth of entries.
            check(uint64_t(status.st_size) <= 2 * uint64_t(size) + 64 * 1024);
        }
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* extension = extensions[data[0] % std::size(extensions)];
    ++data;
    --size;
    const std::string path = folder() + "/song." + extension;
    writeFile(path, data, size);
    const std::unique_ptr<SongStream> stream = SongStream::open(QByteArray::fromStdString(path));
    check(stream != nullptr);
    bool mp4 = false;
    {
        CheckingStream checking(*stream, data, size);
        const TagLib::FileRef file(&checking, true, TagLib::AudioProperties::Average);
        if (!file.isNull()) {
            readAsTheLibraryDoes(file);
            mp4 = dynamic_cast<TagLib::MP4::File*>(file.file()) != nullptr;
        }
    }
    check(!stream->failed());
    if (mp4 && !stream->askedBeyondAnyFile())
        saveWithANewTitle(path, size);
    return 0;
}
