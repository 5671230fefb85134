#include "PCPlaylistCollection.h"

#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "PropertyListReader.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <plist/plist.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::mutex archiveHookMutex;
std::function<void()>& archiveWillRenameHook()
{
    static std::function<void()> hook;
    return hook;
}

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

bool writeWhole(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// The rename is durable only once the folder's entry is on disk too.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

const QString PCPlaylistCollection::archivedSettingKey = QStringLiteral("bArchivePlaylistCollection");

PCPlaylistCollection::PCPlaylistCollection() : m_clock(OBLClock::current())
{
    m_timer = m_clock->startTimer(
        archiveInterval, OBLClock::TimerThread::Main, [this] { archivePlaylistCollection(); }, archiveInterval);
}

PCPlaylistCollection::~PCPlaylistCollection()
{
    close();
}

std::shared_ptr<PCPlaylistCollection> PCPlaylistCollection::sharedPCPlaylistCollection()
{
    return OBLSingleton<PCPlaylistCollection>::instance();
}

std::shared_ptr<PCPlaylistCollection> PCPlaylistCollection::makeSingleton()
{
    auto collection = std::make_shared<PCPlaylistCollection>();
    PCMediaDatabase::setPlaylistMirror(collection);
    return collection;
}

QString PCPlaylistCollection::archivePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/.playlistTable.xml");
}

void PCPlaylistCollection::unArchivePlaylistCollection()
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const QString path = archivePath();
    if (!database->tableExists(QStringLiteral("musicPlaylistIDs"))) {
        QFile::remove(path);
        return;
    }
    const bool archived = OBLUserDefaults::objectForKey(archivedSettingKey).toBool();
    OBLUserDefaults::removeObject(archivedSettingKey);

    // Everything the database has to say is read before the collection's
    // lock is taken: the database's lock always comes first.
    Collection loaded;
    const bool archiveExists = QFile::exists(path);
    std::optional<Collection> archive = archiveExists ? readArchive(path) : std::nullopt;
    if (!archive || archive->isEmpty()) {
        loaded = fetchPlaylistMusicsFormDB();
    } else {
        loaded = std::move(*archive);
        if (!archived) {
            const Collection fromDatabase = fetchPlaylistMusicsFormDB();
            if (fromDatabase.isEmpty())
                loaded.clear();
            else
                fetchPlaylistMusics(loaded, fromDatabase);
        }
    }
    {
        const std::scoped_lock lock(m_lock);
        m_collection = std::move(loaded);
        changed();
    }
    // The archive on disk is rewritten from what was loaded.
    archivePlaylistCollection();
}

namespace {

// A list of its own: the collection's lists are never shared with callers
// on other threads, so no copy is detached while the collection changes it.
QStringList ownCopy(const QStringList& list)
{
    return QStringList(list.cbegin(), list.cend());
}

} // namespace

QStringList PCPlaylistCollection::fetchMusicsFromPlaylistCollection(const QString& playlistID) const
{
    const std::scoped_lock lock(m_lock);
    const auto found = m_collection.constFind(playlistID);
    return found == m_collection.cend() ? QStringList() : ownCopy(*found);
}

void PCPlaylistCollection::updateMusicArrayWithPlaylistCollection(const QString& playlistID,
                                                                  const QStringList& musicArray)
{
    if (playlistID.isEmpty())
        return;
    QStringList songs = ownCopy(musicArray);
    const std::scoped_lock lock(m_lock);
    m_collection.insert(playlistID, std::move(songs));
    changed();
}

void PCPlaylistCollection::editMusicArrayInPlaylistCollection(const QString& playlistID,
                                                              const std::function<bool(QStringList&)>& editor)
{
    if (playlistID.isEmpty())
        return;
    const std::scoped_lock lock(m_lock);
    const auto found = m_collection.find(playlistID);
    if (found != m_collection.end()) {
        if (editor(*found))
            changed();
        return;
    }
    QStringList songs;
    if (!editor(songs))
        return;
    m_collection.insert(playlistID, ownCopy(songs));
    changed();
}

void PCPlaylistCollection::addMusicArrayToPlaylistCollection(const QString& playlistID, const QStringList& musicArray)
{
    if (playlistID.isEmpty() && musicArray.isEmpty())
        return;
    const std::scoped_lock lock(m_lock);
    QStringList& songs = m_collection[playlistID];
    for (const QString& id : musicArray)
        songs.append(id);
    changed();
}

void PCPlaylistCollection::removeMusicArrayFromPlaylistCollection(const QString& playlistID,
                                                                  const QStringList& musicArray)
{
    if (playlistID.isEmpty() && musicArray.isEmpty())
        return;
    const QSet<QString> gone(musicArray.cbegin(), musicArray.cend());
    const std::scoped_lock lock(m_lock);
    m_collection[playlistID].removeIf([&](const QString& id) { return gone.contains(id); });
    changed();
}

void PCPlaylistCollection::removeMusicsFromPlaylistCollection(const QStringList& musicIDs)
{
    if (musicIDs.isEmpty())
        return;
    PCLogControl::outputLog("removeMusicsFromPlaylistCollection");
    // One pass over every list, whatever the number of IDs.
    const QSet<QString> gone(musicIDs.cbegin(), musicIDs.cend());
    {
        const std::scoped_lock lock(m_lock);
        qsizetype removed = 0;
        for (QStringList& songs : m_collection)
            removed += songs.removeIf([&](const QString& id) { return gone.contains(id); });
        if (removed > 0)
            changed();
    }
    PCLogControl::outputLog("removeMusicsFromPlaylistCollection exit");
}

void PCPlaylistCollection::removePlaylistsFromPlaylistCollection(const QStringList& playlistIDs)
{
    if (playlistIDs.isEmpty())
        return;
    const std::scoped_lock lock(m_lock);
    for (const QString& playlistID : playlistIDs)
        m_collection.remove(playlistID);
    changed();
}

PCPlaylistCollection::Collection PCPlaylistCollection::fetchPlaylistMusicsFormDB()
{
    Collection collection;
    auto rows = PCMediaDatabase::sharedPCMediaDatabase()->executeQuery(
        QStringLiteral("SELECT * FROM musicPlaylistIDs order by playlistID"));
    while (rows && rows->next()) {
        const QString musicID = rows->stringForColumn(QStringLiteral("musicID"));
        const QString playlistID = rows->stringForColumn(QStringLiteral("playlistID"));
        if (!musicID.isEmpty() && !playlistID.isEmpty())
            collection[playlistID].append(musicID);
    }
    return collection;
}

void PCPlaylistCollection::fetchPlaylistMusics(Collection& archive, const Collection& comparedWithDB)
{
    QStringList gonePlaylists;
    for (auto it = archive.begin(); it != archive.end(); ++it) {
        const auto inDatabase = comparedWithDB.constFind(it.key());
        if (inDatabase == comparedWithDB.cend() || inDatabase->isEmpty()) {
            gonePlaylists.append(it.key());
            continue;
        }
        if (it->isEmpty()) {
            *it = *inDatabase;
            continue;
        }
        const QSet<QString> databaseSongs(inDatabase->cbegin(), inDatabase->cend());
        it->removeIf([&](const QString& id) { return !databaseSongs.contains(id); });
        const QSet<QString> kept(it->cbegin(), it->cend());
        for (const QString& id : *inDatabase) {
            if (!kept.contains(id))
                it->append(id);
        }
    }
    for (const QString& playlistID : gonePlaylists)
        archive.remove(playlistID);
    for (auto it = comparedWithDB.cbegin(); it != comparedWithDB.cend(); ++it) {
        if (!archive.contains(it.key()))
            archive.insert(it.key(), *it);
    }
}

bool PCPlaylistCollection::archivePlaylistCollection()
{
    if (!m_changed.load())
        return true;
    const std::scoped_lock lock(m_lock);
    if (!writeArchive(m_collection, archivePath()))
        return false;
    m_changed.store(false);
    return true;
}

void PCPlaylistCollection::close()
{
    if (m_timer) {
        m_clock->stopTimer(*m_timer);
        m_timer.reset();
    }
}

PCPlaylistCollection::Collection PCPlaylistCollection::playlistCollection() const
{
    const std::scoped_lock lock(m_lock);
    Collection copy;
    copy.reserve(m_collection.size());
    for (auto it = m_collection.cbegin(); it != m_collection.cend(); ++it)
        copy.insert(it.key(), ownCopy(*it));
    return copy;
}

std::optional<PCPlaylistCollection::Collection> PCPlaylistCollection::readArchive(const QString& path)
{
    // Written by us, but a file on disk all the same: read by the bounded
    // reader, so that a damaged or replaced archive is refused, not followed.
    QString error;
    const std::optional<QVariantMap> root = PropertyListReader::readDictionaryFile(path, &error);
    if (!root) {
        if (QFileInfo::exists(path))
            PCLogControl::outputLog("PCPlaylistCollection archive not read: %s", qPrintable(error));
        return std::nullopt;
    }
    Collection collection;
    collection.reserve(root->size());
    for (auto it = root->cbegin(); it != root->cend(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantList)
            return std::nullopt;
        const QVariantList songs = it.value().toList();
        QStringList& list = collection[it.key()];
        list.reserve(songs.size());
        for (const QVariant& song : songs) {
            if (song.typeId() != QMetaType::QString)
                return std::nullopt;
            list.append(song.toString());
        }
    }
    return collection;
}

bool PCPlaylistCollection::writeArchive(const Collection& collection, const QString& path)
{
    const PlistPtr root(plist_new_dict());
    for (auto it = collection.cbegin(); it != collection.cend(); ++it) {
        plist_t songs = plist_new_array();
        for (const QString& id : *it)
            plist_array_append_item(songs, plist_new_string(id.toUtf8().constData()));
        plist_dict_set_item(root.get(), it.key().toUtf8().constData(), songs);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return false;
    const std::unique_ptr<char, void (*)(char*)> text(xml, plist_to_xml_free);

    const QString temporary = path + QStringLiteral(".tmp");
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        PCLogControl::outputLog("archivePlaylistCollection: cannot write %s", qPrintable(temporary));
        return false;
    }
    const bool written = writeWhole(fd, text.get(), length) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        PCLogControl::outputLog("archivePlaylistCollection: cannot write %s", qPrintable(temporary));
        ::unlink(temporaryName.constData());
        return false;
    }
    {
        const std::scoped_lock lock(archiveHookMutex);
        if (archiveWillRenameHook())
            archiveWillRenameHook()();
    }
    if (::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        PCLogControl::outputLog("archivePlaylistCollection: cannot replace %s", qPrintable(path));
        ::unlink(temporaryName.constData());
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

void PCPlaylistCollection::setArchiveWillRenameHook(std::function<void()> hook)
{
    const std::scoped_lock lock(archiveHookMutex);
    archiveWillRenameHook() = std::move(hook);
}
