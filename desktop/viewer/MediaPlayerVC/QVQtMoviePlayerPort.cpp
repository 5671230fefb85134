#include "QVQtMoviePlayerPort.h"

#include "PCLogControl.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

#include <dlfcn.h>
#include <mutex>

namespace {

// On a USB bus mocked by umockdev (the demo's), the preload library keeps a
// small table of the device files a process opens and aborts the process
// once it is full; GStreamer's ALSA device provider, started by Qt with the
// first player, tries the control file of every possible sound card and
// fills it. Without that provider Qt lists no ALSA devices but still plays
// through ALSA's default device. GStreamer is reached through the loader so
// that nothing links it for this alone.
void dropAlsaDeviceProviderOnAMockedBus()
{
    if (qEnvironmentVariableIsEmpty("UMOCKDEV_DIR"))
        return;
    void* gst = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!gst) {
        PCLogControl::outputLog("movie player: GStreamer not found: %s", dlerror());
        return;
    }
    using InitCheck = int (*)(int*, char***, void**);
    using RegistryGet = void* (*)();
    using LookupFeature = void* (*)(void*, const char*);
    using RemoveFeature = void (*)(void*, void*);
    using Unref = void (*)(void*);
    const auto initCheck = reinterpret_cast<InitCheck>(dlsym(gst, "gst_init_check"));
    const auto registryGet = reinterpret_cast<RegistryGet>(dlsym(gst, "gst_registry_get"));
    const auto lookupFeature = reinterpret_cast<LookupFeature>(dlsym(gst, "gst_registry_lookup_feature"));
    const auto removeFeature = reinterpret_cast<RemoveFeature>(dlsym(gst, "gst_registry_remove_feature"));
    const auto unref = reinterpret_cast<Unref>(dlsym(gst, "gst_object_unref"));
    if (!initCheck || !registryGet || !lookupFeature || !removeFeature || !unref || !initCheck(nullptr, nullptr, nullptr))
        return;
    void* registry = registryGet();
    if (void* provider = lookupFeature(registry, "alsadeviceprovider")) {
        removeFeature(registry, provider);
        unref(provider);
        PCLogControl::outputLog("movie player: ALSA device provider left out on the mocked USB bus");
    }
}

// Qt picks its media backend when the first player is made; ours is
// GStreamer unless the environment already names one.
void chooseMovieBackend()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        dropAlsaDeviceProviderOnAMockedBus();
    });
}

} // namespace

QVQtMoviePlayerPort::QVQtMoviePlayerPort()
{
    chooseMovieBackend();
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_video = new QVideoWidget;
    m_video->setAspectRatioMode(Qt::KeepAspectRatio);
    m_player->setVideoOutput(m_video.data());

    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this] { mediaStatusChanged(); });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (error == QMediaPlayer::NoError)
            return;
        PCLogControl::outputLog("movie [%s] failed: %s", qPrintable(m_path), qPrintable(text));
        setLoadState(InvalidMedia);
    });
    connect(m_player, &QMediaPlayer::durationChanged, this,
            [this](qint64 milliseconds) { emit durationChanged(double(milliseconds) / 1000.0); });
    connect(m_player, &QMediaPlayer::positionChanged, this,
            [this](qint64 milliseconds) { emit positionChanged(double(milliseconds) / 1000.0); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { emit playingChanged(state == QMediaPlayer::PlayingState); });
}

QVQtMoviePlayerPort::~QVQtMoviePlayerPort()
{
    m_player->stop();
    m_player->setVideoOutput(nullptr);
    delete m_video.data();
}

void QVQtMoviePlayerPort::open(const QString& path)
{
    m_path = path;
    m_state = LoadingMedia;
    m_player->setSource(QUrl::fromLocalFile(path));
}

void QVQtMoviePlayerPort::close()
{
    m_player->stop();
    m_path.clear();
    m_state = LoadingMedia;
    m_player->setSource(QUrl());
}

double QVQtMoviePlayerPort::duration() const
{
    return double(m_player->duration()) / 1000.0;
}

double QVQtMoviePlayerPort::position() const
{
    return double(m_player->position()) / 1000.0;
}

void QVQtMoviePlayerPort::setPosition(double seconds)
{
    m_player->setPosition(qint64(seconds * 1000.0 + 0.5));
}

void QVQtMoviePlayerPort::play()
{
    m_player->play();
}

void QVQtMoviePlayerPort::pause()
{
    m_player->pause();
}

bool QVQtMoviePlayerPort::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

double QVQtMoviePlayerPort::rate() const
{
    return isPlaying() ? m_player->playbackRate() : 0.0;
}

void QVQtMoviePlayerPort::setRate(double rate)
{
    if (rate <= 0) {
        m_player->pause();
        return;
    }
    m_player->setPlaybackRate(rate);
    if (!isPlaying())
        m_player->play();
}

bool QVQtMoviePlayerPort::isMuted() const
{
    return m_audio->isMuted();
}

void QVQtMoviePlayerPort::setMuted(bool muted)
{
    m_audio->setMuted(muted);
}

double QVQtMoviePlayerPort::volume() const
{
    return double(m_audio->volume());
}

void QVQtMoviePlayerPort::setVolume(double volume)
{
    m_audio->setVolume(float(qBound(0.0, volume, 1.0)));
}

QWidget* QVQtMoviePlayerPort::videoWidget()
{
    return m_video.data();
}

void QVQtMoviePlayerPort::mediaStatusChanged()
{
    if (m_path.isEmpty())
        return;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
        // Qt tells it again after the end when the movie is moved or
        // stopped: the file was loaded long before, and telling it anew would
        // start a page's playing again.
        if (m_state >= BufferedMedia)
            break;
        // A local file is playable once it is loaded: Qt tells of buffering
        // only while playing, so both steps are told here, the duration
        // known at the first.
        setLoadState(LoadedMedia);
        if (m_state == LoadedMedia)
            setLoadState(BufferedMedia);
        break;
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        setLoadState(BufferedMedia);
        break;
    case QMediaPlayer::EndOfMedia:
        setLoadState(BufferedMedia);
        emit reachedEnd();
        break;
    case QMediaPlayer::InvalidMedia:
        setLoadState(InvalidMedia);
        break;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::StalledMedia:
        break;
    }
}

void QVQtMoviePlayerPort::setLoadState(int state)
{
    // A failed movie stays failed until it is opened again.
    if (m_state == InvalidMedia || m_state == state)
        return;
    m_state = state;
    emit loadStateChanged(state);
}
