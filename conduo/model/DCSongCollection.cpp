#include "DCSongCollection.h"

#include "DCMediaCollections.h"
#include "NSString_FileType.h"
#include "PCMediaKey.h"

namespace {

QString folderKey(const QString& devicePath)
{
    const qsizetype slash = devicePath.lastIndexOf(u'/');
    return PCMediaKey(slash <= 0 ? QStringLiteral("/") : devicePath.left(slash));
}

// The folder itself or a folder below it: the prefix ends at "/" or the end.
bool isAtOrBelow(const QString& key, const QString& folder)
{
    return key == folder || (key.startsWith(folder) && key.at(folder.size()) == u'/');
}

} // namespace

void DCSongCollection::build(const QString& reply, const QHash<QString, QStringList>& mediaDic)
{
    QHash<QString, QList<PCDeviceAudioPtr>> folders;
    QHash<QString, PCDeviceAudioPtr> byPath;
    for (QStringView line : QStringView(reply).split(u'\n')) {
        const auto audio = DCMediaCollections::parseAudioLine(line);
        if (!audio)
            continue;
        const QStringList entry = mediaDic.value(audio->id);
        if (entry.size() < 2 || !musicItemP(entry.at(1)))
            continue;
        auto song = std::make_shared<PCDeviceAudio>();
        song->setDeivceAudioID(audio->numericID);
        song->setDeviceAlbum(audio->album);
        song->setDeviceArtist(audio->artist);
        song->setDeviceName(audio->title);
        if (entry.size() == 2)
            song->setDevicePath(entry.at(1));
        song->setDeviceDuration(audio->duration);
        byPath.insert(PCMediaKey(song->devicePath()), song);
        folders[folderKey(song->devicePath())].append(song);
    }
    const std::scoped_lock lock(m_lock);
    m_folders = std::move(folders);
    m_byPath.insert(byPath);
    m_built = true;
}

bool DCSongCollection::isBuilt() const
{
    const std::scoped_lock lock(m_lock);
    return m_built;
}

QList<PCDeviceAudioPtr> DCSongCollection::audios(const QStringList& excludedFolders) const
{
    QStringList excluded;
    for (const QString& folder : excludedFolders)
        excluded.append(PCMediaKey(folder));
    QList<PCDeviceAudioPtr> songs;
    const std::scoped_lock lock(m_lock);
    for (auto folder = m_folders.cbegin(); folder != m_folders.cend(); ++folder) {
        const bool skipped = std::any_of(excluded.cbegin(), excluded.cend(),
                                         [&](const QString& key) { return isAtOrBelow(folder.key(), key); });
        if (skipped)
            continue;
        for (const PCDeviceAudioPtr& song : folder.value()) {
            if (song && song->deviceDuration() > 0)
                songs.append(song);
        }
    }
    return songs;
}

PCDeviceAudioPtr DCSongCollection::find(const QString& devicePath) const
{
    const QString key = PCMediaKey(devicePath);
    const std::scoped_lock lock(m_lock);
    for (const PCDeviceAudioPtr& song : m_folders.value(folderKey(devicePath))) {
        if (song && PCMediaKey(song->devicePath()) == key)
            return song;
    }
    return nullptr;
}

PCDeviceAudioPtr DCSongCollection::known(const QString& devicePath) const
{
    const std::scoped_lock lock(m_lock);
    return m_byPath.value(PCMediaKey(devicePath));
}

void DCSongCollection::add(const QString& devicePath, const PCDeviceAudioPtr& song)
{
    if (!song)
        return;
    song->setDevicePath(devicePath);
    const std::scoped_lock lock(m_lock);
    m_folders[folderKey(devicePath)].append(song);
    m_built = true;
}

void DCSongCollection::remove(const QString& devicePath)
{
    const QString key = PCMediaKey(devicePath);
    const std::scoped_lock lock(m_lock);
    const auto folder = m_folders.find(folderKey(devicePath));
    if (folder == m_folders.end())
        return;
    for (qsizetype i = 0; i < folder->size(); ++i) {
        if (folder->at(i) && PCMediaKey(folder->at(i)->devicePath()) == key) {
            folder->removeAt(i);
            return;
        }
    }
}
