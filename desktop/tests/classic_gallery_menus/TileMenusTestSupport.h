#pragma once
// What the tile page's menu and action tests share: a temporary home with
// the real library stores, the scripted presenter, a tile page shown
// offscreen with groups of one type, and readers of the menus it builds.
#include "TickingPresenter.h"
#include "LibraryCollections.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCGroupTileViewController.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaSelectionCenter.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace tilemenustest {

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

inline bool until(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline PCGroupContentPtr makeGroup(qint64 type, const QString& name, const QString& uuid, qint64 count,
                                   qint64 mapStatus = PCGroupContent::MapNoPhone)
{
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupType(type);
    group->setGroupName(name);
    group->setGroupUUID(uuid);
    group->setGroupContensCount(count);
    group->setGroupMapStatus(mapStatus);
    return group;
}

// A library photo with a real file at that path; its record.
inline PCMediaFilePtr addPhoto(const QString& id, const QString& path, const QDateTime& taken = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    EXPECT_TRUE(image.save(path, "JPEG"));
    PCMediaFields fields;
    fields.mediaID = id;
    fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
    fields.mediaPath = path;
    fields.mediaName = QFileInfo(path).completeBaseName();
    fields.mediaSize = QFileInfo(path).size();
    if (taken.isValid())
        fields.mediaOriginalDate = taken;
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    EXPECT_TRUE(store->insertNewObject(fields));
    EXPECT_TRUE(store->save(nullptr, nullptr));
    const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                              VLPredicate::equal(QStringLiteral("mediaID"), id));
    return found.isEmpty() ? nullptr : found.first();
}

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

class TileMenusTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = std::make_shared<TickingPresenter>();
        OBLSingleton<OBLPresenter>::replace(presenter);
        setImageNamedSource([](const QString&) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(Qt::gray);
            return image;
        });
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        clearCollections();
        page = OBLViewController::make<PCGroupTileViewController>();
        page->view()->show();
        // Right clicks count only in the active application.
        page->view()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page->view()));
    }
    void TearDown() override
    {
        page.reset();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        setImageNamedSource({});
        clearCollections();
        OBLHomeTest::TearDown();
    }
    static void clearCollections() { clearLibraryCollections(); }

    // The groups as a reload leaves them: the type's cache and the content.
    void show(qint64 type, const PCGroupContentList& groups)
    {
        PCGroupArrayController* controller = page->tileArrayController();
        controller->setGroupType(type);
        if (PCGroupArrayController::isCachedType(type))
            controller->setGroupCache(type, groups);
        controller->setContent(groups);
    }
    void select(const QList<int>& rows)
    {
        PCGroupContentList groups;
        const PCGroupContentList arranged = page->tileArrayController()->arrangedObjects();
        for (int row : rows)
            groups.append(arranged.at(row));
        page->tileArrayController()->setSelectedObjects(groups);
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (const auto& group : page->tileArrayController()->arrangedObjects())
            names.append(group->groupName());
        return names;
    }
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    // A menu as "title" for enabled items, "(title)" for disabled ones,
    // "title>" for an item with a submenu and "-" for separators.
    static QStringList describe(const QMenu* menu)
    {
        QStringList items;
        if (!menu)
            return items;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                items.append(QStringLiteral("-"));
                continue;
            }
            QString item = action->isEnabled() ? action->text() : u'(' + action->text() + u')';
            if (action->menu())
                item += u'>';
            items.append(item);
        }
        return items;
    }
    static QAction* item(const QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action;
        ADD_FAILURE() << "no menu item " << title.toStdString();
        return nullptr;
    }

    std::shared_ptr<TickingPresenter> presenter;
    std::shared_ptr<PCGroupTileViewController> page;
};

} // namespace tilemenustest
