#pragma once
// The gallery page's fixture over the routing tests' home: a real media
// store and database, the scripted presenter, an application delegate with
// its window registry, and the navigation's album lists as a test sets them.
#include "GalleryPageTestSupport.h"

#include "HubrixAppDelegate.h"
#include "OBLSingleton.h"
#include "QVNaviGalleryDataManager.h"
#include "routing/RoutingTestSupport.h"

#include <optional>

namespace gallerypagetest {

// The navigation's album lists as a test sets them.
class ScriptedAlbumData : public QVNaviGalleryDataManager
{
public:
    PCPhotoAlbumList leveled;
    std::optional<PCPhotoAlbumList> fetchLeveledPhotoAlbums() override { return leveled; }
};

} // namespace gallerypagetest

class galleryPage : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        delegate.emplace();
        delegate->setOpenWindows();
        albumData = std::make_shared<gallerypagetest::ScriptedAlbumData>();
        OBLSingleton<QVNaviGalleryDataManager>::replace(albumData);
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    }

    void TearDown() override
    {
        gallerypagetest::leavePage(page);
        for (const auto& window : delegate->openWindows())
            delegate->removeWindowController(window);
        delegate.reset();
        OBLSingleton<QVNaviGalleryDataManager>::reset();
        RoutingTest::TearDown();
    }

    void show(const QString& level2 = {}) { page = gallerypagetest::showPage(page, level2); }

    std::optional<HubrixAppDelegate> delegate;
    std::shared_ptr<gallerypagetest::ScriptedAlbumData> albumData;
    std::shared_ptr<QVGalleryViewController> page;
};

