#include "PCAudioParser.h"

#include "AACFileTypeResolver.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "PCAVInput.h"
#include "PCLogControl.h"
#include "PCMP4BoxReader.h"
#include "SongStream.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace {

// The process-wide audio-parser lock. A flag under a mutex rather than a held
// mutex: a parser may end on another thread than the one that made it.
std::mutex parserMutex;
std::condition_variable parserReleased;
// Changed only under parserMutex; atomic as well, so that the thread
// sanitizer needs no view of the condition variable's lock hand-over.
std::atomic<bool> parserTaken = false;
thread_local bool threadHoldsParser = false;

void pauseBriefly()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

QString placeholder(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(" ")).trimmed();
}

QString tagText(const TagLib::String& value)
{
    return QString::fromStdString(value.to8Bit(true));
}

TagLib::String tagString(const QString& text)
{
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// The generic tag carries a track number alone: a number of a total ("2/3"
// in ID3's TRCK, a pair in MP4's trkn) reaches the copy through its own
// format.
void keepTrackTotal(TagLib::File* from, TagLib::File* to)
{
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(from); mp4 && mp4->tag() && mp4->tag()->contains("trkn")) {
        auto* copy = dynamic_cast<TagLib::MP4::File*>(to);
        const TagLib::MP4::Item track = mp4->tag()->item("trkn");
        if (copy && copy->tag() && track.toIntPair().first > 0 && track.toIntPair().second > 0)
            copy->tag()->setItem("trkn", track);
    } else if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(from); mpeg && mpeg->hasID3v2Tag()) {
        auto* copy = dynamic_cast<TagLib::MPEG::File*>(to);
        const TagLib::ID3v2::FrameList frames = mpeg->ID3v2Tag()->frameList("TRCK");
        if (!copy || !copy->hasID3v2Tag() || frames.isEmpty())
            return;
        const TagLib::String track = frames.front()->toString();
        const TagLib::ID3v2::FrameList copied = copy->ID3v2Tag()->frameList("TRCK");
        if (track.find("/") > 0 && !copied.isEmpty())
            copied.front()->setText(track);
    }
}

} // namespace

// The song's copy; a namespace of its own, for the unity batches that join
// this file with others.
namespace {
namespace PCAudioParserCopy {

constexpr size_t copyBlock = 1 << 20;

using SongFileIO::readFully;
using SongFileIO::writeFully;

// The tag values a save is to leave in the file, as TagLib reads them.
struct TagValues
{
    TagLib::String title, artist, album, genre, comment;
    unsigned year = 0;
    unsigned track = 0;

    static TagValues of(const TagLib::Tag& tag)
    {
        return {tag.title(), tag.artist(), tag.album(), tag.genre(), tag.comment(), tag.year(), tag.track()};
    }
    bool operator==(const TagValues&) const = default;
};

struct AudioValues
{
    int length = 0;
    int sampleRate = 0;
    int channels = 0;

    static AudioValues of(const TagLib::AudioProperties* properties)
    {
        return properties ? AudioValues{properties->length(), properties->sampleRate(), properties->channels()}
                          : AudioValues{};
    }
    bool operator==(const AudioValues&) const = default;
};

// The copy of a song being written, removed again unless it was renamed
// over the song.
class SongCopy
{
public:
    ~SongCopy()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }

    // A new file beside the song, its name hidden from the library's scans
    // and ending as the song's does (TagLib picks a file's type by it), with
    // the song's bytes and permissions.
    bool make(const QString& song)
    {
        const QFileInfo info(song);
        const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName()
                                            + QStringLiteral("-XXXXXX") + suffix);
        const int fd = ::mkostemps(name.data(), int(QFile::encodeName(suffix).size()), O_CLOEXEC);
        if (fd < 0)
            return false;
        m_fd = fd;
        m_path = name;
        const int source = ::open(QFile::encodeName(song).constData(), O_RDONLY | O_CLOEXEC);
        if (source < 0)
            return false;
        struct stat status{};
        bool copied = ::fstat(source, &status) == 0;
        std::vector<char> buffer(copyBlock);
        for (off_t at = 0; copied;) {
            size_t got = 0;
            copied = readFully(source, at, buffer.data(), buffer.size(), &got) && writeFully(m_fd, at, buffer.data(), got);
            if (got == 0)
                break;
            at += off_t(got);
        }
        ::close(source);
        if (!copied || ::fchmod(m_fd, status.st_mode & 07777) != 0)
            return false;
        // Only a privileged writer can keep another user's ownership; the
        // others own what they write anyway.
        if (::fchown(m_fd, status.st_uid, status.st_gid) != 0 && errno != EPERM)
            return false;
        return true;
    }

    int fd() const { return m_fd; }
    const QByteArray& path() const { return m_path; }

    // Everything on the disk, or the reason why not.
    bool close()
    {
        const bool synced = ::fsync(m_fd) == 0;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return synced && closed;
    }

    bool renameOver(const QString& song)
    {
        if (::rename(m_path.constData(), QFile::encodeName(song).constData()) != 0)
            return false;
        m_path.clear();
        // The rename itself reaches the disk with its folder.
        const int folder = ::open(QFile::encodeName(QFileInfo(song).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return true;
    }

private:
    int m_fd = -1;
    QByteArray m_path;
};

} // namespace PCAudioParserCopy
} // namespace

PCAudioParser::PCAudioParser()
{
    if (threadHoldsParser) {
        PCLogControl::outputLog("PCAudioParser refused: this thread holds an audio parser already");
        return;
    }
    // A parser lives for some tens of microseconds. A reader that finds it
    // taken looks again for a moment before it sleeps, as an adaptive mutex
    // does: the lock handed to a sleeper stays idle while the sleeper wakes,
    // which left it idle a third of the time with two song readers. The
    // main thread goes straight to sleep.
    if (!OBLMainThread::isMainThread()) {
        for (int look = 0; look < 2000 && parserTaken.load(std::memory_order_relaxed); ++look)
            pauseBriefly();
    }
    std::unique_lock lock(parserMutex);
    parserReleased.wait(lock, [] { return !parserTaken; });
    parserTaken = true;
    threadHoldsParser = true;
    m_admitted = true;
}

PCAudioParser::~PCAudioParser()
{
    if (!m_admitted)
        return;
    // What TagLib made is freed after the lock is handed on: freeing it asks
    // nothing of TagLib's shared state, and the next parser need not wait
    // for it.
    // (The file goes before the stream it reads.)
    const std::unique_ptr<SongStream> stream = std::move(m_stream);
    const std::unique_ptr<TagLib::FileRef> file = std::move(m_file);
    threadHoldsParser = false;
    {
        const std::scoped_lock lock(parserMutex);
        parserTaken = false;
    }
    parserReleased.notify_one();
}

bool PCAudioParser::open(const QString& path)
{
    if (!m_admitted)
        return false;
    TagLib::AACFileTypeResolver::registerOnce();
    const QByteArray name = QFile::encodeName(path);
    // Our AAC type is found by a resolver TagLib asks for a file by name
    // only, not for a stream.
    std::unique_ptr<SongStream> stream;
    if (!TagLib::AACFileTypeResolver::takes(name.constData()))
        stream = SongStream::open(name);
    auto file = stream ? std::make_unique<TagLib::FileRef>(stream.get(), true, TagLib::AudioProperties::Average)
                       : std::make_unique<TagLib::FileRef>(name.constData(), true, TagLib::AudioProperties::Average);
    if (file->isNull()) {
        m_file.reset();
        m_stream.reset();
        return false;
    }
    // A file that made TagLib ask for a length or a position no file can
    // have (a Musepack packet of 2^64 - 3 bytes in a file of 219) is damaged
    // or made to harm: what TagLib made of it is not taken. The stream gave
    // it nothing outside the file.
    if (stream && stream->askedBeyondAnyFile()) {
        PCLogControl::outputLog("PCAudioParser open: %s names lengths or positions beyond any file; not read",
                                qUtf8Printable(path));
        m_file.reset();
        m_stream.reset();
        return false;
    }
    // The file goes before the stream it reads.
    m_file = std::move(file);
    m_stream = std::move(stream);
    m_path = path;
    return true;
}

const TagLib::Tag* PCAudioParser::readableTag() const
{
    // TagLib answers an empty tag for a file that has none (an MP3 without
    // ID3 or APE tags): that counts as no tag.
    const TagLib::Tag* tag = m_file ? m_file->tag() : nullptr;
    return tag && !tag->isEmpty() ? tag : nullptr;
}

TagLib::File* PCAudioParser::audioFile() const
{
    return m_file ? m_file->file() : nullptr;
}

double PCAudioParser::getAudioDuration() const
{
    const TagLib::AudioProperties* properties = m_file ? m_file->audioProperties() : nullptr;
    if (!properties)
        return 0;
    // length(), not lengthInSeconds(): only the former reaches our own file types.
    if (const int seconds = properties->length(); seconds > 0)
        return double(seconds) * 1000;
    const double estimate = PCAVInput::estimatedDuration(QFile::decodeName(m_file->file()->name()));
    return std::trunc(estimate) * 1000;
}

int PCAudioParser::getAudioBitrates() const
{
    const TagLib::AudioProperties* properties = m_file ? m_file->audioProperties() : nullptr;
    return properties ? properties->bitrate() : 0;
}

int PCAudioParser::getAudioSampleRate() const
{
    const TagLib::AudioProperties* properties = m_file ? m_file->audioProperties() : nullptr;
    return properties ? properties->sampleRate() : 0;
}

QString PCAudioParser::getAudioTitle() const
{
    const TagLib::Tag* tag = readableTag();
    if (!tag || tag->title().isEmpty())
        return {};
    return tagText(tag->title());
}

QString PCAudioParser::getAudioArtist() const
{
    const TagLib::Tag* tag = readableTag();
    return tag && !tag->artist().isEmpty() ? tagText(tag->artist()) : placeholder("UnknownArtist");
}

QString PCAudioParser::getAudioAlbum() const
{
    const TagLib::Tag* tag = readableTag();
    return tag && !tag->album().isEmpty() ? tagText(tag->album()) : placeholder("UnknownAlbum");
}

QString PCAudioParser::getAudioGenre() const
{
    const TagLib::Tag* tag = readableTag();
    return tag && !tag->genre().isEmpty() ? tagText(tag->genre()) : placeholder("UnknownGenres");
}

QString PCAudioParser::getAudioYear() const
{
    const TagLib::Tag* tag = readableTag();
    if (!tag || tag->year() == 0)
        return placeholder("Unknown");
    return QString::asprintf("%d", int(tag->year()));
}

uint32_t PCAudioParser::getAudioTrackNumber() const
{
    const TagLib::Tag* tag = readableTag();
    return tag ? tag->track() : 0xFFFFFFFFu;
}

void PCAudioParser::setAudioTitle(const QString& text)
{
    if (TagLib::Tag* tag = m_file ? m_file->tag() : nullptr)
        tag->setTitle(tagString(text));
}

void PCAudioParser::setAudioArtist(const QString& text)
{
    if (TagLib::Tag* tag = m_file ? m_file->tag() : nullptr)
        tag->setArtist(tagString(text));
}

void PCAudioParser::setAudioAlbum(const QString& text)
{
    if (TagLib::Tag* tag = m_file ? m_file->tag() : nullptr)
        tag->setAlbum(tagString(text));
}

void PCAudioParser::setAudioGenre(const QString& text)
{
    if (TagLib::Tag* tag = m_file ? m_file->tag() : nullptr)
        tag->setGenre(tagString(text));
}

void PCAudioParser::setAudioYear(unsigned year)
{
    if (TagLib::Tag* tag = m_file ? m_file->tag() : nullptr)
        tag->setYear(year);
}

void PCAudioParser::setAudioTrackNumber(unsigned track)
{
    TagLib::Tag* tag = m_file ? m_file->tag() : nullptr;
    if (!tag)
        return;
    // A number of a total ("2/3" in ID3's TRCK, a pair in MP4's trkn) keeps
    // its total: the tag library's own setter writes the number alone.
    TagLib::File* file = audioFile();
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file); mp4 && mp4->tag()) {
        TagLib::MP4::Tag* items = mp4->tag();
        const int total = items->contains("trkn") ? items->item("trkn").toIntPair().second : 0;
        if (track > 0 && total > 0) {
            items->setItem("trkn", TagLib::MP4::Item(int(track), total));
            return;
        }
    } else if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file); mpeg && mpeg->hasID3v2Tag()) {
        TagLib::ID3v2::Tag* id3 = mpeg->ID3v2Tag();
        const TagLib::ID3v2::FrameList frames = id3->frameList("TRCK");
        const QString current = frames.isEmpty() ? QString() : tagText(frames.front()->toString());
        const qsizetype slash = current.indexOf(QLatin1Char('/'));
        const QString total = slash >= 0 ? current.mid(slash + 1).trimmed() : QString();
        if (track > 0 && total.toUInt() > 0) {
            frames.front()->setText(tagString(QStringLiteral("%1/%2").arg(track).arg(total)));
            return;
        }
    }
    tag->setTrack(track);
}

bool PCAudioParser::save()
{
    using namespace PCAudioParserCopy;
    if (!m_file)
        return false;
    const TagLib::File* opened = m_file->file();
    const TagLib::Tag* wanted = m_file->tag();
    // A file TagLib could only read stays as it is, as TagLib's own save
    // would leave it.
    if (!wanted || opened->readOnly())
        return false;
    // A link stays a link: the copy replaces the file it names.
    const QString song = QFileInfo(m_path).canonicalFilePath();
    if (song.isEmpty())
        return false;
    // The song is never written in place: a write that fails part-way (a
    // full disk, a quota) would leave it cut. Its copy gets the tags, is
    // read back, and only then takes the song's place.
    SongCopy copy;
    if (!copy.make(song)) {
        PCLogControl::outputLog("PCAudioParser save: cannot copy %s (%s)", qUtf8Printable(song), std::strerror(errno));
        return false;
    }
    TagValues written;
    {
        CheckedFileStream stream(copy.fd(), copy.path());
        TagLib::FileRef copied(&stream, false);
        if (copied.isNull() || !copied.tag() || typeid(*copied.file()) != typeid(*opened))
            return false;
        // TagLib's MP4 writer rewrites every chunk offset a table claims
        // when the tag's size changes, whatever the table's box holds: one
        // that claims 1.8 billion entries in a 2.6 KB file would write 7 GB
        // into the copy.
        if (dynamic_cast<TagLib::MP4::File*>(copied.file())) {
            QString reason;
            if (!PCMP4BoxReader::offsetTablesFit(QFile::decodeName(copy.path()), &reason)) {
                PCLogControl::outputLog("PCAudioParser save: %s is refused: %s", qUtf8Printable(song),
                                        qUtf8Printable(reason));
                return false;
            }
        }
        TagLib::Tag::duplicate(wanted, copied.tag(), true);
        keepTrackTotal(m_file->file(), copied.file());
        const bool saved = copied.save();
        if (!saved || stream.failed()) {
            PCLogControl::outputLog("PCAudioParser save: writing the tags of %s failed", qUtf8Printable(song));
            return false;
        }
        written = TagValues::of(*copied.tag());
    }
    if (!copy.close())
        return false;
    const AudioValues audio = AudioValues::of(m_file->audioProperties());
    {
        TagLib::FileRef back(copy.path().constData(), true, TagLib::AudioProperties::Average);
        if (back.isNull() || !back.tag() || !(TagValues::of(*back.tag()) == written)
            || !(AudioValues::of(back.audioProperties()) == audio)) {
            PCLogControl::outputLog("PCAudioParser save: the written copy of %s does not read back", qUtf8Printable(song));
            return false;
        }
    }
    if (!copy.renameOver(song))
        return false;
    // The parser now reads the new file, not the one the rename let go.
    const QString path = m_path;
    if (!open(path))
        m_file.reset();
    return true;
}

// A number of a total in the two forms save() carries into the song: ID3's
// TRCK "2/3" and MP4's trkn pair.
void PCAudioParser::setAudioTrackNumber(unsigned track, unsigned total)
{
    TagLib::Tag* tag = m_file ? m_file->tag() : nullptr;
    if (!tag)
        return;
    if (track == 0 || total == 0) {
        setAudioTrackNumber(track);
        return;
    }
    TagLib::File* file = audioFile();
    const TagLib::String number = TagLib::String::number(int(track));
    const TagLib::String count = TagLib::String::number(int(total));
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file); mp4 && mp4->tag()) {
        mp4->tag()->setItem("trkn", TagLib::MP4::Item(int(track), int(total)));
        return;
    }
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file); mpeg && mpeg->hasID3v2Tag()) {
        tag->setTrack(track);
        const TagLib::ID3v2::FrameList frames = mpeg->ID3v2Tag()->frameList("TRCK");
        if (!frames.isEmpty())
            frames.front()->setText(number + "/" + count);
        return;
    }
    // A format without a place for the total keeps the number alone.
    tag->setTrack(track);
}
