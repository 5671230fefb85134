#include "PCAudioParser.h"

#include "AACFileTypeResolver.h"
#include "OBLLocalization.h"
#include "PCAVInput.h"
#include "PCLogControl.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

// The process-wide audio-parser lock. A flag under a mutex rather than a held
// mutex: a parser may end on another thread than the one that made it.
std::mutex parserMutex;
std::condition_variable parserReleased;
// Changed only under parserMutex; atomic as well, so that the thread
// sanitizer needs no view of the condition variable's lock hand-over.
std::atomic<bool> parserTaken = false;
thread_local bool threadHoldsParser = false;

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

} // namespace

PCAudioParser::PCAudioParser()
{
    if (threadHoldsParser) {
        PCLogControl::outputLog("PCAudioParser refused: this thread holds an audio parser already");
        return;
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
    m_file.reset();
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
    auto file = std::make_unique<TagLib::FileRef>(QFile::encodeName(path).constData(), true,
                                                  TagLib::AudioProperties::Average);
    if (file->isNull()) {
        m_file.reset();
        return false;
    }
    m_file = std::move(file);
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
    return m_file && m_file->save();
}
