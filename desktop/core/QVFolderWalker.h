#pragma once
// Files dropped from the file manager, folders walked: what a drop onto a
// phone page sends. The walk follows no links (a link loop cannot keep it
// going) and stops after a fixed number of files with a log line, so that a
// drop of a home folder cannot hang it; walkInBackground runs it on a
// worker and hands the result back on the main thread.
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <memory>

class OBLOperationQueue;

class QVFolderWalker
{
public:
    // The most files one walk looks at.
    static constexpr int fileLimit = 10000;
    // Whether a file is taken.
    using Filter = std::function<bool(const QFileInfo& file)>;

    QVFolderWalker();
    // Waits for the walk under way.
    ~QVFolderWalker();
    QVFolderWalker(const QVFolderWalker&) = delete;
    QVFolderWalker& operator=(const QVFolderWalker&) = delete;

    static std::shared_ptr<QVFolderWalker> sharedQVFolderWalker();

    // The taken files of the paths, in order: a dropped file as it is,
    // a dropped folder's files at any depth, sorted by path; missing paths
    // are logged and left out. At most limit files are looked at.
    static QStringList walk(const QStringList& paths, const Filter& take, int limit = fileLimit);
    // The same on a worker; done runs on the main thread with the files.
    void walkInBackground(const QStringList& paths, Filter take, std::function<void(const QStringList&)> done,
                          int limit = fileLimit);
    // Until the walks queued so far have run (their results are queued on
    // the main thread by then).
    void waitForWalks();

private:
    std::unique_ptr<OBLOperationQueue> m_queue;
};
