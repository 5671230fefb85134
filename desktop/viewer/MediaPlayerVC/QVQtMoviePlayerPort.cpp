#include "QVQtMoviePlayerPort.h"

#include "OBLHomeWriters.h"
#include "OBLMainThread.h"
#include "PCLogControl.h"

#include <QAudioOutput>
#include <QPalette>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// On a USB bus mocked by umockdev (the demo's), the preload library keeps a
// small table of the device files a process opens and aborts the process
// once it is full; GStreamer's ALSA device provider, started by Qt with the
// first player, tries the control file of every possible sound card and
// fills it. Without that provider Qt lists no ALSA devices but still plays
// through ALSA's default device. GStreamer is reached through the loader so
// that nothing links it for this alone.
//
// GStreamer's own start (its plug-in registry, read anew on a fresh home)
// is the slow part of Qt's first player, and is the same whoever calls it
// first: this worker does, so that Qt later finds it done.
void startGStreamer()
{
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
    if (!initCheck || !initCheck(nullptr, nullptr, nullptr))
        return;
    if (qEnvironmentVariableIsEmpty("UMOCKDEV_DIR"))
        return;
    const auto registryGet = reinterpret_cast<RegistryGet>(dlsym(gst, "gst_registry_get"));
    const auto lookupFeature = reinterpret_cast<LookupFeature>(dlsym(gst, "gst_registry_lookup_feature"));
    const auto removeFeature = reinterpret_cast<RemoveFeature>(dlsym(gst, "gst_registry_remove_feature"));
    const auto unref = reinterpret_cast<Unref>(dlsym(gst, "gst_object_unref"));
    if (!registryGet || !lookupFeature || !removeFeature || !unref)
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
    });
}

// The media framework's start, once per process (main thread only). The
// ports made while it runs wait here for their players.
struct BackendStart
{
    enum State { NotStarted, Starting, Started };
    State state = NotStarted;
    std::function<void()> start;
    std::vector<std::function<void()>> waiting;
};

BackendStart& backendStart()
{
    static BackendStart backend;
    return backend;
}

void backendStarted()
{
    BackendStart& backend = backendStart();
    backend.state = BackendStart::Started;
    const std::vector<std::function<void()>> waiting = std::move(backend.waiting);
    backend.waiting.clear();
    for (const auto& work : waiting)
        work();
}

// Whether the start's worker still runs, seen from any thread: GStreamer
// writes its plug-in registry into the user's cache folder as it starts.
struct StartInFlight
{
    std::mutex lock;
    std::condition_variable ended;
    int running = 0;
    // The start, handed to the pool's thread under the lock: the pool's own
    // hand-over is in Qt, whose locks the thread checker does not see.
    std::function<void()> start;
};

StartInFlight& startInFlight()
{
    static StartInFlight inFlight;
    return inFlight;
}

// The home's writer: returns once no start runs. GStreamer writes into the
// cache folder GLib saw first in the process, which need not be below the
// folder asked about, so any start in flight is waited for.
void finishStart(const QString& /*folder*/)
{
    StartInFlight& inFlight = startInFlight();
    std::unique_lock lock(inFlight.lock);
    inFlight.ended.wait(lock, [&inFlight] { return inFlight.running == 0; });
}

// Runs work at once when the framework has started, else once it has.
void afterBackendStart(std::function<void()> work)
{
    BackendStart& backend = backendStart();
    if (backend.state == BackendStart::Started) {
        work();
        return;
    }
    backend.waiting.push_back(std::move(work));
    if (backend.state == BackendStart::Starting)
        return;
    backend.state = BackendStart::Starting;
    const std::function<void()> start = backend.start ? backend.start : std::function<void()>(startGStreamer);
    OBLHomeWriters::add(&finishStart);
    {
        const std::scoped_lock lock(startInFlight().lock);
        ++startInFlight().running;
        startInFlight().start = start;
    }
    // The global pool is drained before the application ends, so the start
    // never outlives it. The hand-back goes through the application's own
    // queue: it must arrive even when work queued for the main thread is
    // dropped (as between test cases), or no port would ever get a player.
    // The hand-back is queued before the start counts as ended, so that it
    // is waiting once the home's writers are finished.
    QThreadPool::globalInstance()->start([] {
        std::function<void()> start;
        {
            const std::scoped_lock lock(startInFlight().lock);
            start = std::exchange(startInFlight().start, {});
        }
        if (start)
            start();
        OBLMainThread::postToApplication(backendStarted);
        StartInFlight& inFlight = startInFlight();
        const std::scoped_lock lock(inFlight.lock);
        --inFlight.running;
        inFlight.ended.notify_all();
    });
}

} // namespace

QVMoviePicture::QVMoviePicture()
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void QVMoviePicture::setAspectRatioMode(Qt::AspectRatioMode mode)
{
    m_mode = mode;
    if (m_video)
        m_video->setAspectRatioMode(mode);
}

QVideoWidget* QVMoviePicture::makeVideo()
{
    if (!m_video) {
        m_video = new QVideoWidget(this);
        m_video->setAspectRatioMode(m_mode);
        // The pointer is the view's, through this picture.
        m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_video->setFocusPolicy(Qt::NoFocus);
        m_video->setContextMenuPolicy(Qt::NoContextMenu);
        layout()->addWidget(m_video);
    }
    return m_video;
}

QVQtMoviePlayerPort::QVQtMoviePlayerPort()
{
    chooseMovieBackend();
    m_picture = new QVMoviePicture;
    afterBackendStart([port = QPointer<QVQtMoviePlayerPort>(this)] {
        if (port)
            port->makePlayer();
    });
}

void QVQtMoviePlayerPort::setBackendStart(std::function<void()> start)
{
    BackendStart& backend = backendStart();
    backend.start = std::move(start);
    if (backend.state == BackendStart::Started)
        backend.state = BackendStart::NotStarted;
}

void QVQtMoviePlayerPort::makePlayer()
{
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_audio->setMuted(m_muted);
    m_audio->setVolume(float(m_volume));
    m_player->setAudioOutput(m_audio);
    if (m_picture)
        m_player->setVideoOutput(m_picture->makeVideo());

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

    if (m_path.isEmpty())
        return;
    m_player->setSource(QUrl::fromLocalFile(m_path));
    if (m_pendingPosition > 0)
        setPosition(m_pendingPosition);
    if (m_wantsPlaying)
        setRate(m_pendingRate);
}

QVQtMoviePlayerPort::~QVQtMoviePlayerPort()
{
    if (m_player) {
        m_player->stop();
        m_player->setVideoOutput(nullptr);
    }
    delete m_picture.data();
}

void QVQtMoviePlayerPort::open(const QString& path)
{
    m_path = path;
    m_state = LoadingMedia;
    m_pendingPosition = 0;
    m_wantsPlaying = false;
    if (m_player)
        m_player->setSource(QUrl::fromLocalFile(path));
}

void QVQtMoviePlayerPort::close()
{
    m_path.clear();
    m_state = LoadingMedia;
    m_pendingPosition = 0;
    m_wantsPlaying = false;
    if (!m_player)
        return;
    m_player->stop();
    m_player->setSource(QUrl());
}

double QVQtMoviePlayerPort::duration() const
{
    return m_player ? double(m_player->duration()) / 1000.0 : 0.0;
}

double QVQtMoviePlayerPort::position() const
{
    return m_player ? double(m_player->position()) / 1000.0 : m_pendingPosition;
}

void QVQtMoviePlayerPort::setPosition(double seconds)
{
    if (!m_player) {
        m_pendingPosition = qMax(0.0, seconds);
        return;
    }
    m_player->setPosition(qint64(seconds * 1000.0 + 0.5));
}

void QVQtMoviePlayerPort::play()
{
    if (!m_player) {
        m_wantsPlaying = true;
        return;
    }
    m_player->play();
}

void QVQtMoviePlayerPort::pause()
{
    if (!m_player) {
        m_wantsPlaying = false;
        return;
    }
    m_player->pause();
}

bool QVQtMoviePlayerPort::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

double QVQtMoviePlayerPort::rate() const
{
    return isPlaying() ? m_player->playbackRate() : 0.0;
}

void QVQtMoviePlayerPort::setRate(double rate)
{
    if (!m_player) {
        m_wantsPlaying = rate > 0;
        if (rate > 0)
            m_pendingRate = rate;
        return;
    }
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
    return m_audio ? m_audio->isMuted() : m_muted;
}

void QVQtMoviePlayerPort::setMuted(bool muted)
{
    m_muted = muted;
    if (m_audio)
        m_audio->setMuted(muted);
}

double QVQtMoviePlayerPort::volume() const
{
    return m_audio ? double(m_audio->volume()) : m_volume;
}

void QVQtMoviePlayerPort::setVolume(double volume)
{
    m_volume = qBound(0.0, volume, 1.0);
    if (m_audio)
        m_audio->setVolume(float(m_volume));
}

QWidget* QVQtMoviePlayerPort::videoWidget()
{
    return m_picture.data();
}

void QVQtMoviePlayerPort::mediaStatusChanged()
{
    if (m_path.isEmpty() || !m_player)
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
