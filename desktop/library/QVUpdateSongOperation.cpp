#include "QVUpdateSongOperation.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "PCLogControl.h"
#include "QVBaseProcBarViewController.h"
#include "QVProgressStrip.h"

#include <QFileInfo>

#include <algorithm>

namespace {

QString updatingContent(const QString& argument)
{
    QString text = OBLLocalization::localizedString(QStringLiteral("UPDATING_CONTENT"), {},
                                                    QStringLiteral("Updating song information"));
    return text.replace(QLatin1String("%@"), argument);
}

} // namespace

QVUpdateSongOperation::QVUpdateSongOperation(Songs musicArray, Songs updateArray, QString progressTitle)
    : QVOBLTask(TaskTypeUpdateSongInformation), m_progressTitle(std::move(progressTitle)),
      m_musicArray(std::move(musicArray)), m_updateArray(std::move(updateArray))
{
}

QVUpdateSongOperation::~QVUpdateSongOperation() = default;

double QVUpdateSongOperation::lastProgress() const
{
    const std::scoped_lock lock(m_barMutex);
    return m_lastProgress;
}

void QVUpdateSongOperation::startProgressBar()
{
    PCLogControl::outputLog("MediaTask startProgressBar");
    const auto bar = QVProgressStrip::shared()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, TaskTypeUpdateSongInformation, uuid());
    bar->start(updatingContent(QLatin1String("")));
    const std::scoped_lock lock(m_barMutex);
    setProcBarVC(bar);
    m_barRequested.store(true);
}

void QVUpdateSongOperation::notifyImportProgress(qint64 current, qint64 total, const QString& itemPath)
{
    if (!procBarVC() && !m_barRequested.exchange(true)) {
        // The bar is made on the main thread; the task does not wait for it.
        OBLMainThread::async([task = weak_from_this()] {
            if (const auto alive = std::static_pointer_cast<QVUpdateSongOperation>(task.lock()))
                alive->startProgressBar();
        });
    }
    const double fraction = total != 0 ? double(current) / double(total) : 0.0;
    std::shared_ptr<QVBaseProcBarViewController> bar;
    double shown = 0.0;
    {
        const std::scoped_lock lock(m_barMutex);
        shown = std::max(fraction, m_lastProgress);
        if (shown > 1.0)
            shown = 0.99;
        m_lastProgress = shown;
        bar = procBarVC();
    }
    if (bar)
        bar->progressing(shown, updatingContent(QFileInfo(itemPath).fileName()));
}

void QVUpdateSongOperation::finishProgressBar()
{
    PCLogControl::outputLog("PCMediaTask finishProgressBar begin");
    {
        const std::scoped_lock lock(m_barMutex);
        if (const auto bar = procBarVC())
            bar->finishProgress();
        setProcBarVC(nullptr);
    }
    PCLogControl::outputLog("PCMediaTask finishProgressBar end");
}
