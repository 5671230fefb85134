#include "PCEncoderTask.h"

#include "PCEncoder.h"
#include "PCStopException.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

PCEncoderTask::PCEncoderTask() = default;

PCEncoderTask::~PCEncoderTask()
{
    setShouldStop(true);
    if (m_thread.joinable())
        m_thread.join();
}

void PCEncoderTask::run()
{
    if (m_thread.joinable())
        return;
    PCCDTask::setStarted(true);
    if (m_track)
        m_tags = std::make_shared<const PCCDTrack>(m_track->copy());
    m_thread = std::thread([this] { runInThread(); });
}

void PCEncoderTask::stop()
{
    if (!started() || stopped())
        setStopped(true);
    else
        setShouldStop(true);
}

void PCEncoderTask::runInThread()
{
    std::unique_ptr<PCEncoder> encoder = PCEncoder::encoderNamed(m_encoderClassName);
    if (!encoder) {
        setFailed(QStringLiteral("No encoder named %1").arg(m_encoderClassName));
        return;
    }
    encoderReady(std::move(encoder));
}

void PCEncoderTask::encoderReady(std::unique_ptr<PCEncoder> encoder)
{
    PCEncoder* running = nullptr;
    {
        std::lock_guard lock(m_encoderLock);
        m_encoder = std::move(encoder);
        running = m_encoder.get();
    }
    running->setDelegate(this);
    // The encoders end a stop or a failure by throwing; neither may leave
    // this thread.
    try {
        running->encodeFile(m_inputFile, m_outputFile, int(m_encoderBitrate));
    } catch (const PCStopException&) {
        setStopped(true);
    } catch (const std::exception& error) {
        setFailed(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        setFailed(QStringLiteral("Unknown failure while encoding"));
    }
}

void PCEncoderTask::releaseEncoder()
{
    std::lock_guard lock(m_encoderLock);
    m_encoder.reset();
}

void PCEncoderTask::setPercentComplete(float percent)
{
    PCCDTask::setPercentComplete(percent);
    onMainThread([this] {
        if (m_delegate)
            m_delegate->encoderTaskDidProcessed(*this);
    });
}

void PCEncoderTask::setCompleted(bool completed)
{
    PCCDTask::setCompleted(completed);
    // Called from inside the encoder's own encodeFile: the encoder goes when
    // the thread ends, the tags go in now that the file is closed.
    if (!encoderMetaData())
        qWarning().noquote() << "Unable to write the tags of" << m_outputFile;
    finish(true);
}

void PCEncoderTask::setStopped(bool stopped)
{
    PCCDTask::setStopped(stopped);
    finish(false);
}

void PCEncoderTask::finish(bool completed)
{
    onMainThread([this, completed] {
        if (m_thread.joinable())
            m_thread.join();
        releaseEncoder();
        if (!m_delegate)
            return;
        if (completed)
            m_delegate->encoderTaskDidComplete(*this);
        else
            m_delegate->encoderTaskDidStop(*this);
    });
}

int PCEncoderTask::leadingInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && digits < 9 && trimmed.at(digits).isDigit())
        ++digits;
    return digits ? trimmed.left(digits).toInt() : 0;
}

bool PCEncoderTask::encoderMetaData()
{
    const std::shared_ptr<const PCCDTrack> track = m_tags ? m_tags : m_track;
    if (!track)
        return false;
    const QByteArray path = QFile::encodeName(m_outputFile);
    QByteArray cover;
    if (!track->_trackAlbumart().isNull()) {
        QBuffer png(&cover);
        png.open(QIODevice::WriteOnly);
        track->_trackAlbumart().save(&png, "PNG");
    }
    auto fill = [&track](TagLib::Tag* tag) {
        auto text = [](const QString& value) { return TagLib::String(value.toUtf8().constData(), TagLib::String::UTF8); };
        if (!track->_title().isEmpty())
            tag->setTitle(text(track->_title()));
        if (!track->_genre().isEmpty())
            tag->setGenre(text(track->_genre()));
        if (!track->_artist().isEmpty())
            tag->setArtist(text(track->_artist()));
        if (!track->_date().isEmpty())
            tag->setYear(unsigned(leadingInteger(track->_date())));
        if (!track->_album().isEmpty())
            tag->setAlbum(text(track->_album()));
        if (track->_trackNumber().isValid())
            tag->setTrack(unsigned(leadingInteger(track->_trackNumber().toString())));
    };
    if (m_encoderType == 0) {
        TagLib::MP4::File file(path.constData());
        if (!file.isValid() || !file.tag())
            return false;
        fill(file.tag());
        if (!cover.isEmpty()) {
            TagLib::MP4::CoverArtList covers;
            covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG,
                                                TagLib::ByteVector(cover.constData(), unsigned(cover.size()))));
            file.tag()->setItem("covr", TagLib::MP4::Item(covers));
        }
        return file.save();
    }
    TagLib::MPEG::File file(path.constData());
    if (!file.isValid())
        return false;
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    fill(tag);
    if (!cover.isEmpty()) {
        auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
        picture->setMimeType("image/png");
        picture->setPicture(TagLib::ByteVector(cover.constData(), unsigned(cover.size())));
        tag->addFrame(picture); // the tag owns its frames
    }
    return file.save();
}
