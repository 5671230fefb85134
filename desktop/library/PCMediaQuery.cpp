#include "PCMediaQuery.h"

#include "OBLClock.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

PCMediaQuery::Predicate PCMediaQuery::Predicate::operator|(const Predicate& other) const
{
    Predicate joined = *this;
    joined.extensions.unite(other.extensions);
    return joined;
}

PCMediaQuery::~PCMediaQuery()
{
    stopQuery();
    if (m_thread.joinable())
        m_thread.join();
}

PCMediaQuery::Predicate PCMediaQuery::createImagePredicate()
{
    return {{QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
             QStringLiteral("gif")}};
}

PCMediaQuery::Predicate PCMediaQuery::createVideoPredicate()
{
    return {{QStringLiteral("3gp"), QStringLiteral("3g2"), QStringLiteral("mp4")}};
}

PCMediaQuery::Predicate PCMediaQuery::createAudioPredicate()
{
    return {{QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("wav"), QStringLiteral("wave")}};
}

PCMediaQuery::Predicate PCMediaQuery::createDocumentPredicate()
{
    return {{QStringLiteral("txt"), QStringLiteral("pdf"), QStringLiteral("ppt"), QStringLiteral("doc"),
             QStringLiteral("xls"), QStringLiteral("pptx"), QStringLiteral("docx"), QStringLiteral("xlsx")}};
}

bool PCMediaQuery::startQuery()
{
    std::unique_lock lock(m_mutex);
    if (m_started && !m_stopped)
        return false;
    lock.unlock();
    if (m_thread.joinable())
        m_thread.join();
    lock.lock();
    m_started = true;
    m_stopped = false;
    m_results.clear();
    m_stopRequested = false;
    m_thread = std::thread([this] { walk(); });
    return true;
}

void PCMediaQuery::stopQuery()
{
    m_stopRequested = true;
}

bool PCMediaQuery::isStopped() const
{
    const std::scoped_lock lock(m_mutex);
    return m_stopped;
}

void PCMediaQuery::waitForStop(std::chrono::microseconds limit)
{
    std::unique_lock lock(m_mutex);
    OBLClock::current()->waitFor(lock, m_stoppedChanged, limit, [this] { return m_stopped; });
}

QList<PCMediaQuery::Result> PCMediaQuery::results() const
{
    const std::scoped_lock lock(m_mutex);
    return m_results;
}

qsizetype PCMediaQuery::resultCount() const
{
    const std::scoped_lock lock(m_mutex);
    return m_results.size();
}

void PCMediaQuery::walk()
{
    QList<Result> found;
    for (const QString& scope : std::as_const(m_searchScopes)) {
        if (m_stopRequested)
            break;
        walkFolder(scope, false, found);
    }
    std::stable_sort(found.begin(), found.end(), [](const Result& a, const Result& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    {
        const std::scoped_lock lock(m_mutex);
        m_results = std::move(found);
    }
    // The handler usually stops the search; a search that nobody stops has
    // still ended its walk.
    if (m_gatheringFinished)
        m_gatheringFinished(*this);
    {
        const std::scoped_lock lock(m_mutex);
        m_stopped = true;
    }
    m_stoppedChanged.notify_all();
}

void PCMediaQuery::walkFolder(const QString& folder, bool underDotName, QList<Result>& found)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (m_stopRequested)
            return;
        const bool dotName = underDotName || entry.fileName().startsWith(QLatin1Char('.'));
        if (entry.isDir()) {
            // Links to folders are not followed: they may lead back up.
            if (!entry.isSymLink())
                walkFolder(entry.filePath(), dotName, found);
            continue;
        }
        if (!m_predicate.extensions.contains(entry.suffix().toLower()))
            continue;
        Result result;
        result.path = entry.filePath();
        result.name = entry.fileName();
        result.invisible = dotName;
        result.modificationDate = entry.lastModified().toMSecsSinceEpoch() / 1000.0;
        found.append(result);
    }
}
