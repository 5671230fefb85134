#include "PCMovieParser.h"

#include "PCAVInput.h"
#include "PCLogControl.h"

#include <QFileInfo>

PCMovieParser::PCMovieParser(const QString& movieFile) : m_path(movieFile) {}

PCMovieParser::~PCMovieParser() = default;

bool PCMovieParser::open()
{
    m_movie.reset();
    auto movie = QFileInfo(m_path).isFile() ? std::make_unique<PCAVInput>(m_path) : nullptr;
    if (!movie || movie->isUnrecognised()) {
        PCLogControl::outputLog("MovieParser QT canInitWithFile:%s return NO", qPrintable(m_path));
        return false;
    }
    if (!movie->isOpen()) {
        PCLogControl::outputLog("MovieParser QT movieWithFile:%s failed with error:%s", qPrintable(m_path),
                                qPrintable(movie->errorText()));
        return false;
    }
    m_movie = std::move(movie);
    return true;
}

double PCMovieParser::getMovieDuration() const
{
    return m_movie ? m_movie->duration() : 0;
}

QSize PCMovieParser::getMovieRes() const
{
    return m_movie ? m_movie->videoDisplaySize() : QSize();
}

bool PCMovieParser::isAudio() const
{
    return !m_movie || !m_movie->hasVideo();
}
