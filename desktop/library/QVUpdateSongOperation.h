#pragma once
// The base of the song-information update task (type 5): the songs to write,
// those whose values changed, and a progress bar that only moves forward.
// The subclass supplies main().
#include "QVOBLTask.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class PCMusicInfo;

class QVUpdateSongOperation : public QVOBLTask
{
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    // init:withUpdateArr:andTitle:
    QVUpdateSongOperation(Songs musicArray, Songs updateArray, QString progressTitle);
    ~QVUpdateSongOperation() override;

    QString progressTitle() const { return m_progressTitle; }
    const Songs& musicArray() const { return m_musicArray; }
    const Songs& updateArray() const { return m_updateArray; }
    double lastProgress() const;

    // Main thread: a common bar (type 5) tagged with the task's key.
    void startProgressBar();
    // The fraction current / total (0 for no total), never below what was
    // shown before and shown as 0.99 above 1, with the item's file name.
    // The bar is asked for on the main thread the first time.
    void notifyImportProgress(qint64 current, qint64 total, const QString& itemPath);
    void finishProgressBar();

protected:
    void main() override {}

private:
    const QString m_progressTitle;
    const Songs m_musicArray;
    const Songs m_updateArray;
    mutable std::mutex m_barMutex;
    double m_lastProgress = 0.0;
    // One bar per task, however many reports arrive before it is made.
    std::atomic<bool> m_barRequested{false};
};
