#pragma once
// Media files for the readers' tests, made by the tools a user's files come
// from: songs by lame, AAC, M4A, WAV and MP4 by libavformat's encoders and
// muxers, pictures by Qt with EXIF written by exiftool, so that the readers
// are never checked against files they wrote themselves.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace MediaFixtures {

// Runs a program to its end, its output dropped (its error output too unless
// kept); true when it exits with 0.
bool runProgram(const QString& program, const QStringList& arguments, bool keepErrorOutput = false);

// A committed file of common/fixtures/media.
QString committed(const char* name);

// A sine tone as MP3 (mono, 44.1 kHz); lameOptions carry tags such as
// {"--tt", "Title", "--ti", "cover.jpg"}.
bool makeMp3(const QString& path, double seconds, const QStringList& lameOptions = {});

enum class Audio { adts, m4a, wav };
// A sine tone through libavcodec's AAC or PCM encoder.
bool makeAudio(const QString& path, Audio kind, double seconds);

// An MPEG-4 video in an MP4 file; sampleAspect 0 keeps square pixels.
bool makeVideo(const QString& path, int width, int height, int frames, int sampleAspectNum = 0,
               int sampleAspectDen = 0);

// Four quarters in red (top left), green (top right), blue (bottom left) and
// yellow (bottom right).
QImage fourColours(int width, int height);
bool saveImage(const QImage& image, const QString& path, const char* format = "JPEG");

// Runs exiftool on the file with the given tag assignments.
bool exiftool(const QString& path, const QStringList& assignments);

bool setModified(const QString& path, const QDateTime& date);

// Holds the thumbnail cache's queue until the handle goes: whatever is queued
// behind it is neither made nor written before then.
std::shared_ptr<void> holdThumbnailQueue();

} // namespace MediaFixtures
