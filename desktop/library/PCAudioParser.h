#pragma once
// Tags and audio properties of one song through TagLib. At most one audio
// parser exists in the process at a time: making one waits until the
// previous one is destroyed, which serialises every holder's TagLib work
// (FileRef's resolver list is not thread-safe). A thread that already holds
// one gets a refused parser (logged) instead of waiting on itself.
#include <QString>

#include <cstdint>
#include <memory>

namespace TagLib {
class File;
class FileRef;
class Tag;
}
class SongStream;

class PCAudioParser
{
public:
    PCAudioParser();
    ~PCAudioParser();
    PCAudioParser(const PCAudioParser&) = delete;
    PCAudioParser& operator=(const PCAudioParser&) = delete;

    // False for a parser refused because its thread holds another one.
    bool isAdmitted() const { return m_admitted; }

    // Opens the file with audio properties read at average accuracy; true
    // when TagLib produced a file. A song that made TagLib ask for a length
    // or a position no file can have is refused (logged with its path).
    bool open(const QString& path);

    // Milliseconds: whole seconds of the audio properties × 1000, else the
    // libavformat estimate cut to whole seconds × 1000; 0 without properties.
    double getAudioDuration() const;
    int getAudioBitrates() const;
    int getAudioSampleRate() const;
    // Null without tag or when the title is empty.
    QString getAudioTitle() const;
    // The tag's value, else the localised placeholder.
    QString getAudioArtist() const;
    QString getAudioAlbum() const;
    QString getAudioGenre() const;
    QString getAudioYear() const;
    // All bits set when there is no tag.
    uint32_t getAudioTrackNumber() const;
    // The number of a total ("2/3"), as ID3v2 and MP4 keep the pair; other
    // formats take the number alone.
    void setAudioTrackNumber(unsigned track, unsigned total);

    // Nothing when the file is not open or has no tag.
    void setAudioTitle(const QString& text);
    void setAudioArtist(const QString& text);
    void setAudioAlbum(const QString& text);
    void setAudioGenre(const QString& text);
    void setAudioYear(unsigned year);
    void setAudioTrackNumber(unsigned track);
    // Writes the tags into a copy beside the song, reads the copy back and
    // renames it over the song: a write that fails leaves the song byte for
    // byte as it was, and answers false. An MP4 song whose offset tables
    // TagLib's writer would run past is refused before the tags go in.
    bool save();

    // The opened file (null when not open), for cover-art checks made while
    // this parser holds the lock.
    TagLib::File* audioFile() const;

private:
    const TagLib::Tag* readableTag() const;

    bool m_admitted = false;
    QString m_path;
    // The stream the file reads, when it reads one: destroyed after it.
    std::unique_ptr<SongStream> m_stream;
    std::unique_ptr<TagLib::FileRef> m_file;
};
