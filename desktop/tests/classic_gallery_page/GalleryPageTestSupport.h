#pragma once
// What the gallery page's tests share: the page with its real mode pages in
// a temporary home (the media store and database, the event store) with
// the scripted presenter and a manual clock, and a page that records the
// searches it is handed.
#include "OBLClock.h"
#include "OBLEventDBManager.h"
#include "OBLEventManager.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "HubrixConstants.h"
#include "PCCheckBox.h"
#include "PCGalleryAlbumViewController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCGalleryViewController.h"
#include "PCGroupContent.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "PCMediaSelectionCenter.h"
#include "PCMediaToolbarViewController.h"
#include "PCNavigationCenter.h"
#include "PCSearchField.h"
#include "PCTitleButton.h"
#include "QVThumbnailCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace gallerypage {

// A page that keeps what was asked of it.
class RecordingPage : public PCMediaViewController
{
    Q_OBJECT
public:
    void searchMedia(const QString& text) override { calls.append(QStringLiteral("search:") + text); }
    bool cancelSearch() override
    {
        calls.append(QStringLiteral("cancelSearch"));
        return true;
    }
    QStringList calls;
};

class GalleryPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        navigation()->removeAllActions();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        page = OBLViewController::make<PCGalleryViewController>();
        page->setToolbarViewController(toolbar);
        page->view()->resize(1000, 600);
    }
    void TearDown() override
    {
        page.reset();
        settle();
        navigation()->removeAllActions();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        OBLEventManager::sharedOBLEventManager()->close();
        OBLEventDBManager::sharedOBLEventDBManager()->close();
    }

    // The event loop and the manual clock, a few passes: Back groups close
    // on the loop, delayed halves run as the clock passes them.
    void settle(std::chrono::milliseconds step = std::chrono::milliseconds(11))
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
            clock->advance(step);
        }
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
    }

    // The first activation: the events.
    void activate()
    {
        page->activate();
        settle();
    }
    void showAlbums()
    {
        page->galleryAlbumMode();
        settle();
    }

    // A library album with its folder; its ID.
    static QString makeAlbum(const QString& name)
    {
        const QString folder = QDir(HubrixConstants::galleryAlbumPath()).filePath(name);
        QDir().mkpath(folder);
        const QString id = QStringLiteral("ALBUM-") + name;
        EXPECT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(name, id, 0, folder));
        return id;
    }
    // The album page opens an album's contents, as a click on its tile does.
    // The album holds a photo: the contents of an empty one return to the
    // album list at once.
    void openAlbum(const QString& albumID)
    {
        PCMediaFields fields;
        fields.mediaID = albumID + QStringLiteral("-photo");
        fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
        fields.mediaName = fields.mediaID;
        fields.mediaPath = QDir(HubrixConstants::galleryAlbumPath()).filePath(*fields.mediaID + QStringLiteral(".jpg"));
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        EXPECT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->insertPhotoAlbumIDs(*fields.mediaID, *fields.mediaName,
                                                                                  albumID));
        auto group = std::make_shared<PCGroupContent>();
        group->setGroupType(5);
        group->setGroupUUID(albumID);
        page->albumViewController()->groupBrowserViewExpand(nullptr, group);
        settle();
    }

    static std::shared_ptr<PCNavigationCenter> navigation() { return PCNavigationCenter::sharedPCNavigationCenter(); }
    static bool shown(QWidget* widget) { return widget && !widget->isHidden(); }
    static bool shown(PCMediaViewController* page) { return page && page->isViewLoaded() && !page->view()->isHidden(); }
    // Back, as the window performs it: the pages take status 1 first.
    void back()
    {
        page->updateBackState(1);
        ASSERT_TRUE(navigation()->canUndo());
        navigation()->undo();
        settle();
    }
    // "1" when list is chosen, "2" when grid is (list box state, grid box state).
    QString checks() const
    {
        return QStringLiteral("%1%2").arg(page->listChck()->state()).arg(page->gridChck()->state());
    }

    OBLTemporaryHome home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<PCMediaToolbarViewController> toolbar = OBLViewController::make<PCMediaToolbarViewController>();
    std::shared_ptr<PCGalleryViewController> page;
};

} // namespace gallerypage
