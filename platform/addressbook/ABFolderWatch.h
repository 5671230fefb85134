#pragma once
// Which entries of one folder changed since it was last asked, from the
// kernel's notifications (inotify), so that a reader of a large folder need
// not look at every file again to learn that nothing changed. A change is
// queued by the kernel as it is made, so a change finished before the ask
// is always in its answer. Where notifications cannot be had (among others
// on network and user-space file systems, whose changes the kernel does not
// hear of), were lost or concern the folder itself, the answer is that
// anything may have changed.
#include <QSet>
#include <QString>

class ABFolderWatch
{
public:
    struct Changes
    {
        // Anything in the folder may have changed: look at every entry.
        bool everything = false;
        // Names of entries created, written, removed, renamed or retimed.
        QSet<QString> names;
    };

    explicit ABFolderWatch(const QString& folder);
    ~ABFolderWatch();
    ABFolderWatch(const ABFolderWatch&) = delete;
    ABFolderWatch& operator=(const ABFolderWatch&) = delete;

    // False once the notifications are gone (never set up, the folder
    // removed or moved): every answer is then "everything".
    bool isWatching() const { return m_fd >= 0; }
    Changes takeChanges();

private:
    void close();

    int m_fd = -1;
};
