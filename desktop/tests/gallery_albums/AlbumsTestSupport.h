#pragma once
// What the albums grid tests share: the routing tests' home with the real
// store and media database, the navigation's album data scripted (its flat
// list, with a gate that holds a read), an observer that records what each
// report of the data source found, and photos made as records with their
// album membership.
#include "routing/RoutingTestSupport.h"

#include "OBLMainThread.h"
#include "PCMediaDatabase.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "QVAlbumContent.h"
#include "QVAlbumsCVDataSource.h"
#include "QVCollectionViewDataSource.h"
#include "QVNaviGalleryDataManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace albumstest {

// Every wait of these tests is for an event; the guard only ends a hung run.
constexpr auto kEventGuard = std::chrono::seconds(300);

inline bool spinFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + kEventGuard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

// The navigation's album data as a test sets it; a held read waits at the
// gate until released.
class ScriptedNavigation : public QVNaviGalleryDataManager
{
public:
    std::optional<PCPhotoAlbumList> fetchFlatPhotoAlbums() override
    {
        std::unique_lock lock(m_mutex);
        ++m_reads;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_held; });
        return m_albums;
    }

    void setAlbums(std::optional<PCPhotoAlbumList> albums)
    {
        const std::scoped_lock lock(m_mutex);
        m_albums = std::move(albums);
    }
    void hold()
    {
        const std::scoped_lock lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        const std::scoped_lock lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    // Until that many reads have begun.
    bool waitForReads(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kEventGuard, [&] { return m_reads >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<PCPhotoAlbumList> m_albums;
    bool m_held = false;
    int m_reads = 0;
};

inline std::shared_ptr<PCPhotoAlbum> libraryAlbum(const QString& id, const QString& name, qint64 date = 0)
{
    auto album = std::make_shared<PCPhotoAlbum>();
    album->setAlbumID(id);
    album->setAlbumName(name);
    album->setAlbumDate(date);
    return album;
}

inline std::shared_ptr<PCPhotoAlbum> phoneFolderAlbum(const QString& id, const QString& name, const QString& phone)
{
    auto album = libraryAlbum(id, name);
    album->setParentID(phone);
    return album;
}

inline std::shared_ptr<PCPhotoAlbum> albumGroup(const QString& id, const QString& name, const QStringList& albumIDs,
                                                const QString& phone)
{
    auto group = std::make_shared<PCPhotoAlbumGroup>();
    group->setAlbumID(id);
    group->setAlbumName(name);
    group->setAlbumIDs(albumIDs);
    group->setParentID(phone);
    return group;
}

// What the observer was told, with the entries shown at that moment.
struct Report
{
    enum Kind { Started, Updated, Ended };
    Kind kind;
    QStringList names;
};

class RecordingObserver : public QVCollectionViewDataSourceObserver
{
public:
    explicit RecordingObserver(QVAlbumsCVDataSource& source) : m_source(source) {}

    void queryStarted(QVCollectionViewDataSource*) override { record(Report::Started); }
    // The list is read while being told: the data source's contents mutex
    // must not be held then.
    void queryResultUpdated(QVCollectionViewDataSource*) override { record(Report::Updated); }
    void queryEnded(QVCollectionViewDataSource*) override { record(Report::Ended); }

    std::vector<Report> reports() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_reports;
    }
    int count(Report::Kind kind) const
    {
        const std::scoped_lock lock(m_mutex);
        return int(std::count_if(m_reports.begin(), m_reports.end(), [&](const Report& r) { return r.kind == kind; }));
    }
    bool waitForEnds(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kEventGuard, [&] {
            return std::count_if(m_reports.begin(), m_reports.end(),
                                 [](const Report& r) { return r.kind == Report::Ended; }) >= count;
        });
    }
    void clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_reports.clear();
    }

private:
    void record(Report::Kind kind)
    {
        QStringList names;
        for (const auto& entry : m_source.albumContents())
            names.append(entry->name());
        const std::scoped_lock lock(m_mutex);
        m_reports.push_back({kind, names});
        m_changed.notify_all();
    }

    QVAlbumsCVDataSource& m_source;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
};

inline QStringList namesOf(const QList<std::shared_ptr<QVAlbumContent>>& entries)
{
    QStringList names;
    for (const auto& entry : entries)
        names.append(entry->name());
    return names;
}

inline void writeBytes(const QString& path, int size = 64)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(QByteArray(size, 'x'));
}

} // namespace albumstest

class AlbumsTest : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        navigation = std::make_shared<albumstest::ScriptedNavigation>();
        OBLSingleton<QVNaviGalleryDataManager>::replace(navigation);
    }
    void TearDown() override
    {
        navigation->release();
        RoutingTest::TearDown();
    }

    static std::shared_ptr<PCMediaDatabase> media() { return PCMediaDatabase::sharedPCMediaDatabase(); }

    // Photo records (not files) in an album, named by ID.
    static void addMembers(const QString& albumID, const QStringList& photoIDs)
    {
        QList<routingtest::Record> records;
        for (const QString& id : photoIDs)
            records.append(routingtest::photo(id));
        routingtest::addRecords(records);
        for (const QString& id : photoIDs)
            ASSERT_TRUE(media()->insertPhotoAlbumIDs(id, id + QStringLiteral(".jpg"), albumID));
    }

    std::shared_ptr<albumstest::ScriptedNavigation> navigation;
};
