#include "PCGracenoteTask.h"

#include "OBLMainThread.h"
#include "PCGracenoteContext.h"
#include "PCLogControl.h"
#include "PCWavConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace {

// Batches are cut longer than single songs: more songs share one wait.
constexpr double kBatchSeconds = 20.0;
constexpr double kSingleSeconds = 15.0;
constexpr qint64 kFromBackground = 2;

thread_local bool t_onWorkerThread = false;

class WorkerThreadMark
{
public:
    WorkerThreadMark() : m_previous(t_onWorkerThread) { t_onWorkerThread = true; }
    ~WorkerThreadMark() { t_onWorkerThread = m_previous; }

private:
    bool m_previous;
};

} // namespace

PCGracenoteTask::PCGracenoteTask() : m_gracenote(std::make_unique<PCGracenoteQuery>())
{
    PCGracenoteContext::sharedPCGracenoteContext()->waitingForInitializeFinished();
}

PCGracenoteTask::~PCGracenoteTask()
{
    m_gracenote->setIsWorking(false);
    m_isStopQuerying.store(true);
    std::thread thread;
    {
        const std::scoped_lock lock(m_threadLock);
        thread = std::move(m_thread);
    }
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // the last owner let go on the worker's own thread: it is ending
        else
            thread.join();
    }
}

QString PCGracenoteTask::gracenoteCacheDirectory()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/GracenoteCache");
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

QString PCGracenoteTask::createUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool PCGracenoteTask::isWorkerThread()
{
    return t_onWorkerThread;
}

void PCGracenoteTask::addMusic(const PCMusiceNode& song)
{
    const std::scoped_lock lock(m_musicLock);
    m_musicArray.append(song);
}

void PCGracenoteTask::addMusic(const QString& musicID, const QString& musicPath)
{
    addMusic(PCMusiceNode{musicID, musicPath});
}

QList<PCMusiceNode> PCGracenoteTask::musicArray() const
{
    const std::scoped_lock lock(m_musicLock);
    return m_musicArray;
}

void PCGracenoteTask::startQueryInfo()
{
    const QList<PCMusiceNode> songs = musicArray();
    if (!m_gracenote || songs.isEmpty())
        return;
    std::thread previous;
    {
        const std::scoped_lock lock(m_threadLock);
        previous = std::move(m_thread);
    }
    // A paused background run is started again: its thread has ended.
    if (previous.joinable())
        previous.join();
    m_isStopQuerying.store(false);
    m_isQuerying.store(true);
    m_gracenote->setIsWorking(true);
    m_gracenote->setGracenoteDelegate(this);
    PCGracenoteTaskDelegate* manager = taskDelegate();
    const bool foreground = manager && manager->getSongInfoState();
    const std::scoped_lock lock(m_threadLock);
    m_thread = std::thread([this, songs, foreground] {
        const WorkerThreadMark mark;
        if (foreground)
            queryMusicInfo(songs);
        else
            queryMusicInfo_Back(songs);
    });
}

QString PCGracenoteTask::prepareSong(const PCMusiceNode& song, double duration, QStringList& temporaries)
{
    PCLogControl::outputLog("OBL:Gracenote:Convert:Begin:%s", qPrintable(song.musicPath));
    const QString extension = QFileInfo(song.musicPath).suffix().toLower();
    QString path = song.musicPath;
    if (extension == QLatin1String("mp3") || extension == QLatin1String("m4a")) {
        const QString wav = gracenoteCacheDirectory() + QLatin1Char('/') + createUUID() + QStringLiteral(".wav");
        const bool converted = extension == QLatin1String("mp3")
                                   ? PCWavConverter::convertMP3ToWav(song.musicPath, wav, duration)
                                   : PCWavConverter::convertM4AToWav(song.musicPath, wav, duration);
        if (converted)
            path = wav;
        // Also a partial file the conversion left goes when the run ends.
        if (QFileInfo::exists(wav))
            temporaries.append(wav);
    }
    PCLogControl::outputLog("OBL:Gracenote:Convert:Finished:%s", qPrintable(path));
    if (!song.musicID.isEmpty())
        m_gracenote->add_musicid_file(song.musicID, path);
    return path;
}

bool PCGracenoteTask::needPauseQueryInfo()
{
    PCGracenoteTaskDelegate* manager = taskDelegate();
    return manager && manager->gracenoteTaskNeedPause();
}

bool PCGracenoteTask::pauseAsked()
{
    return m_gracenoteQueryFrom.load() == kFromBackground && !m_isStopQuerying.load() && needPauseQueryInfo();
}

void PCGracenoteTask::queryMusicInfo(const QList<PCMusiceNode>& songs)
{
    const std::scoped_lock listLock(m_musicLock);
    const std::scoped_lock matchLock(m_matchLock);
    m_isMatching.store(true);
    QStringList temporaries;
    qint64 result = m_gracenote->start_songs_session();
    if (result != 0) {
        PCLogControl::outputLog("OBL:Gracenote:Error:%x", unsigned(result & 0xffff));
    } else {
        for (const PCMusiceNode& song : songs) {
            if (needPauseQueryInfo() && !m_isStopQuerying.load())
                m_isStopQuerying.store(true);
            if (m_isStopQuerying.load())
                break;
            prepareSong(song, kBatchSeconds, temporaries);
        }
        if (!m_isStopQuerying.load()) {
            PCLogControl::outputLog("OBL:Gracenote:Query:Begin");
            result = m_gracenote->match_musicid_files();
            PCLogControl::outputLog("OBL:Gracenote:Query:Finish");
        } else {
            result = 0;
        }
    }
    m_isQuerying.store(false);
    if (result != 0)
        postFailed(result);
    else if (m_gracenote->isWorking())
        postFinished(songs, false);
    m_gracenote->terminate_songs_session();
    for (const QString& file : temporaries)
        QFile::remove(file);
    m_isMatching.store(false);
}

void PCGracenoteTask::queryMusicInfo_Back(const QList<PCMusiceNode>& songs)
{
    const std::scoped_lock listLock(m_musicLock);
    for (const PCMusiceNode& song : songs) {
        PCGracenoteTaskDelegate* manager = taskDelegate();
        if (manager && manager->isStopTask())
            break;
        if (pauseAsked()) {
            m_isStopQuerying.store(true);
            break;
        }
        if (m_isStopQuerying.load())
            break;
        queryMusicInfoSingle(song);
    }
    m_isQuerying.store(false);
}

void PCGracenoteTask::queryMusicInfoSingle(const PCMusiceNode& song)
{
    const std::scoped_lock matchLock(m_matchLock);
    m_isMatching.store(true);
    QStringList temporaries;
    const auto stopped = [this] {
        PCGracenoteTaskDelegate* manager = taskDelegate();
        return m_isStopQuerying.load() || (manager && manager->isStopTask());
    };
    const qint64 started = m_gracenote->start_songs_session();
    if (started != 0) {
        PCLogControl::outputLog("OBL:Gracenote:Error:%x", unsigned(started & 0xffff));
        postFailed(started);
    } else {
        if (pauseAsked())
            m_isStopQuerying.store(true);
        if (!stopped()) {
            prepareSong(song, kSingleSeconds, temporaries);
            if (!stopped()) {
                PCLogControl::outputLog("OBL:Gracenote:Query:Begin");
                const qint64 result = m_gracenote->match_musicid_files();
                if (!stopped()) {
                    PCLogControl::outputLog("OBL:Gracenote:Query:Finish");
                    if (result != 0)
                        postFailed(result);
                    else if (m_gracenote->isWorking())
                        postFinished({song}, true);
                }
            }
        }
    }
    m_gracenote->terminate_songs_session();
    for (const QString& file : temporaries)
        QFile::remove(file);
    m_isMatching.store(false);
}

void PCGracenoteTask::postFinished(const QList<PCMusiceNode>& songs, bool oneSong)
{
    std::weak_ptr<PCGracenoteTask> self = weak_from_this();
    OBLMainThread::async([self, songs, oneSong] {
        const auto task = self.lock();
        if (!task)
            return;
        PCGracenoteTaskDelegate* manager = task->taskDelegate();
        if (!manager)
            return;
        // Each song of a one-by-one run has its own end, while the run goes on.
        if (oneSong)
            manager->gracenoteTaskSongFinished(songs);
        else if (!task->isQuerying())
            manager->gracenoteTaskFinished(songs);
    });
}

void PCGracenoteTask::postFailed(qint64 code)
{
    std::weak_ptr<PCGracenoteTask> self = weak_from_this();
    OBLMainThread::async([self, code] {
        const auto task = self.lock();
        if (!task)
            return;
        PCGracenoteTaskDelegate* manager = task->taskDelegate();
        if (manager && !task->isQuerying())
            manager->gracenoteTaskFinishedCode(code);
    });
}

void PCGracenoteTask::stopQueryFirst()
{
    m_gracenote->setIsWorking(false);
    if (m_isQuerying.load()) {
        m_isStopQuerying.store(true);
        m_gracenote->cancelSongs();
    }
}

void PCGracenoteTask::stopQuerySecond()
{
    PCLogControl::outputLog("stop gracenote thread:begin...");
    PCLogControl::outputLog("stop gracenote thread:isMatching:%s...", m_isMatching.load() ? "yes" : "no");
    {
        const std::scoped_lock wait(m_matchLock);
    }
    PCLogControl::outputLog("stop gracenote thread:isMatching:%s...", m_isMatching.load() ? "yes" : "no");
    std::thread thread;
    {
        const std::scoped_lock lock(m_threadLock);
        thread = std::move(m_thread);
    }
    if (thread.joinable())
        thread.join();
    PCLogControl::outputLog("stop gracenote thread end...");
}

void PCGracenoteTask::stopQueryInfo()
{
    stopQueryFirst();
    stopQuerySecond();
}

void PCGracenoteTask::stopQueryThread()
{
    m_isStopQuerying.store(true);
    stopQuerySecond();
}

void PCGracenoteTask::gracenoteReceived(bool cd, const GracenoteItem& track)
{
    const WorkerThreadMark mark;
    if (!track.trackPath.isEmpty()) {
        const QFileInfo file(track.trackPath);
        if (file.exists() && file.canonicalPath() == QDir(gracenoteCacheDirectory()).canonicalPath())
            QFile::remove(track.trackPath);
    }
    if (PCGracenoteTaskDelegate* manager = taskDelegate())
        manager->gracenoteTaskReceived(cd, track);
}

void PCGracenoteTask::gracenoteFailed(const QString& error)
{
    const WorkerThreadMark mark;
    if (PCGracenoteTaskDelegate* manager = taskDelegate())
        manager->gracenoteFailed(error);
}
