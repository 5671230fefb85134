#pragma once
// Duration and display size of one video, read with libavformat.
#include <QSize>
#include <QString>

#include <memory>

class PCAVInput;

class PCMovieParser
{
public:
    explicit PCMovieParser(const QString& movieFile);
    ~PCMovieParser();
    PCMovieParser(const PCMovieParser&) = delete;
    PCMovieParser& operator=(const PCMovieParser&) = delete;

    // Logs why and answers false when the file is not a readable movie.
    bool open();
    // Seconds; 0 when not open or without a duration.
    double getMovieDuration() const;
    // The display size of the first video stream; empty when not open.
    QSize getMovieRes() const;
    // True when not open or without video.
    bool isAudio() const;

private:
    QString m_path;
    std::unique_ptr<PCAVInput> m_movie;
};
