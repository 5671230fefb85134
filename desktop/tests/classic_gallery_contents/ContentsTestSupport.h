#pragma once
// What the contents page tests share: a temporary home with the real media
// store and media database (albums of drawn photos), the scripted
// presenter, a contents page shown offscreen on one group with a recording
// owner, and a thumbnail source the case can hold at one item.
#include "../classic_groups/ClassicGroupsTestSupport.h"

#include "EventMakingStop.h"
#include "NSImage_Utility.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "PCContentsArrayController.h"
#include "PCContentsViewController.h"
#include "PCMediaSelectionCenter.h"
#include "PCNavigationCenter.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace contentstest {

using namespace classicgroups;

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

inline bool until(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return done();
}

// Lets queued calls and delayed ones due by now run.
inline void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
}

inline PCGroupContentPtr makeGroup(qint64 type, const QString& uuid, const QString& name)
{
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupType(type);
    group->setGroupUUID(uuid);
    group->setGroupName(name);
    return group;
}

inline QStringList namesOf(const PCGalleryContentList& items)
{
    QStringList names;
    for (const PCGalleryContentPtr& item : items)
        names.append(item ? item->galleryName() : QString());
    return names;
}

// Pictures of one colour per media ID; the item named by holdAt waits until
// the loader is asked to stop. Every ID asked is recorded in order.
class HeldThumbnails
{
public:
    HeldThumbnails()
    {
        m_previous = PCContentsArrayController::setThumbnailSource(
            [this](const QString& mediaID, const std::atomic<bool>& stopping) { return picture(mediaID, stopping); });
    }
    ~HeldThumbnails() { PCContentsArrayController::setThumbnailSource(std::move(m_previous)); }
    HeldThumbnails(const HeldThumbnails&) = delete;
    HeldThumbnails& operator=(const HeldThumbnails&) = delete;

    void holdAt(const QString& mediaID)
    {
        const std::scoped_lock lock(m_lock);
        m_holdAt = mediaID;
        m_reached = false;
    }
    bool reached() const
    {
        const std::scoped_lock lock(m_lock);
        return m_reached;
    }
    QStringList asked() const
    {
        const std::scoped_lock lock(m_lock);
        return m_asked;
    }
    // IDs without a picture get none (the loader's fallback applies).
    void withoutPicture(const QString& mediaID)
    {
        const std::scoped_lock lock(m_lock);
        m_without.append(mediaID);
    }
    static QColor colourOf(const QString& mediaID) { return QColor::fromHsv(int(qHash(mediaID) % 360), 255, 255); }

private:
    QImage picture(const QString& mediaID, const std::atomic<bool>& stopping)
    {
        bool hold = false;
        bool none = false;
        {
            const std::scoped_lock lock(m_lock);
            m_asked.append(mediaID);
            if (mediaID == m_holdAt) {
                hold = true;
                m_reached = true;
                m_holdAt.clear();
            }
            none = m_without.contains(mediaID);
        }
        while (hold && !stopping.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (none)
            return {};
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colourOf(mediaID));
        return image;
    }

    mutable std::mutex m_lock;
    QString m_holdAt;
    bool m_reached = false;
    QStringList m_asked;
    QStringList m_without;
    PCContentsArrayController::ThumbnailSource m_previous;
};

// The owner page as the gallery's stacks are to the contents page.
class RecordingOwner : public PCContentsViewControllerDelegate
{
public:
    void contentsBrowserViewExpand(PCContentsViewController*, const PCGalleryContentList& items,
                                   qsizetype index) override
    {
        opened.append(index >= 0 && index < items.size() && items.at(index) ? items.at(index)->galleryName()
                                                                             : QString());
    }
    void showViewGroupController() override { ++groupPageShown; }
    void UpdateState(int state) override { states.append(state); }

    QStringList opened;
    int groupPageShown = 0;
    QList<int> states;
};

// Every notification of these names, in order, with its object.
class Posted
{
public:
    explicit Posted(const QStringList& names)
    {
        for (const QString& name : names)
            m_ids.append(OBLNotificationCenter::defaultCenter()->addObserver(
                name, [this](const OBLNotification& n) { entries.append({n.name(), n.object()}); }));
    }
    ~Posted()
    {
        for (const auto id : m_ids)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
    }
    QStringList names() const
    {
        QStringList list;
        for (const auto& [name, object] : entries)
            list.append(name);
        return list;
    }
    QList<std::pair<QString, std::any>> entries;

private:
    QList<OBLNotificationCenter::ObserverId> m_ids;
};

class ContentsTest : public GroupsHomeTest
{
protected:
    void SetUp() override
    {
        GroupsHomeTest::SetUp();
        presenter = std::make_shared<OBLScriptedPresenter>();
        OBLSingleton<OBLPresenter>::replace(presenter);
        setImageNamedSource([](const QString& name) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(name == QLatin1String("icon_video_default") ? QColor(Qt::darkBlue) : QColor(Qt::gray));
            return image;
        });
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        albumRoot = homePath() + QStringLiteral("/Albums");
    }
    void TearDown() override
    {
        page.reset();
        settle();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
        setImageNamedSource({});
        OBLEventManager::sharedOBLEventManager()->close();
        stopEventMaking();
        GroupsHomeTest::TearDown();
    }

    // An album of photos named as given, each drawn in its own colour; the
    // album ID is "album-<name>".
    QString addAlbum(const QString& name, const QStringList& photos)
    {
        const QString id = QStringLiteral("album-") + name;
        const QString folder = albumRoot + u'/' + name;
        QDir().mkpath(folder);
        EXPECT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(name, id, 0, folder));
        for (qsizetype n = 0; n < photos.size(); ++n)
            addAlbumPhoto(id, folder, photos.at(n), int(n) + 1, 47);
        save();
        return id;
    }
    static QString photoID(const QString& albumID, int number) { return albumID + QStringLiteral("-p%1").arg(number); }

    // The page on that group, shown and activated as its owner does.
    void open(const PCGroupContentPtr& group)
    {
        page = OBLViewController::make<PCContentsViewController>();
        page->setContentsDelegate(&owner);
        page->setGroupContent(group);
        page->view()->resize(700, 400);
        page->view()->show();
        page->activate();
    }
    PCContentsArrayController* controller() const { return page->contentsArrayController(); }
    void select(const std::set<qint64>& rows) { controller()->setSelectionIndexes(rows); }
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    QString albumRoot;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    RecordingOwner owner;
    std::shared_ptr<PCContentsViewController> page;
};

} // namespace contentstest
