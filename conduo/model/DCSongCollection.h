#pragma once
// The phone's songs as the desktop caches them: every song by its path, and
// the songs of each folder, both keyed by PCMediaKey forms. One lock guards
// both, so the file operations and the song queries may run at once.
#include "PCDeviceAudio.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <mutex>

class DCSongCollection
{
public:
    // Replaces the folders with the songs of a plain-text song query whose
    // ids the media id table (id -> name, path) knows as music files; each
    // song is also remembered by its path.
    void build(const QString& reply, const QHash<QString, QStringList>& mediaDic);
    bool isBuilt() const;
    // The songs longer than 0, leaving out those in the given folders and
    // below them.
    QList<PCDeviceAudioPtr> audios(const QStringList& excludedFolders) const;
    // The folder's song of that path; null when none or nothing is built.
    PCDeviceAudioPtr find(const QString& devicePath) const;
    // The song remembered for a path, whether or not a folder holds it.
    PCDeviceAudioPtr known(const QString& devicePath) const;
    // Adds the song to its folder (the collection is made when missing).
    void add(const QString& devicePath, const PCDeviceAudioPtr& song);
    // Takes the path's first song out of its folder; the path's song stays known.
    void remove(const QString& devicePath);

private:
    mutable std::mutex m_lock;
    bool m_built = false;
    QHash<QString, QList<PCDeviceAudioPtr>> m_folders;
    QHash<QString, PCDeviceAudioPtr> m_byPath;
};
