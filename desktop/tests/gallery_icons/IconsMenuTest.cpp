// The icons page's context menu and its album submenus: what an album page
// and an event page offer, the shown album left out of every album list,
// Show File only for one icon, the phone albums before they are loaded.
#include "GalleryIconsTestSupport.h"

#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLManualEvent.h"
#include "OBLSingleton.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "PCPopupMenu.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace galleryiconstest;

namespace {

std::shared_ptr<PCPhotoAlbum> albumNamed(const QString& id, const QString& name)
{
    auto made = std::make_shared<PCPhotoAlbum>();
    made->setAlbumID(id);
    made->setAlbumName(name);
    return made;
}

// The library's album data, with the album menu's list as a case sets it.
class LeveledNavigation : public QVNaviGalleryDataManager
{
public:
    PCPhotoAlbumList leveled;
    std::optional<PCPhotoAlbumList> fetchLeveledPhotoAlbums() override { return leveled; }
};

class TableEventManager : public OBLEventManager
{
public:
    QHash<QString, std::shared_ptr<OBLEvent>> events;
    std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const override { return events.value(uuid); }
};

QStringList titles(const QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions())
        out.append(action->isSeparator() ? QStringLiteral("-") : action->text() + u':' + action->data().toString());
    return out;
}

QStringList names(const QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions())
        out.append(action->objectName());
    return out;
}

QAction* itemNamed(const QMenu& menu, const char* key)
{
    for (QAction* action : menu.actions()) {
        if (action->objectName() == QLatin1String(key))
            return action;
    }
    return nullptr;
}

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

} // namespace

class IconsMenuTest : public GalleryIconsTest
{
protected:
    void TearDown() override
    {
        GalleryIconsTest::TearDown();
        OBLSingleton<QVNaviGalleryDataManager>::reset();
        OBLSingleton<OBLEventManager>::reset();
    }
};

TEST_F(IconsMenuTest, anAlbumPageOffersTheOtherAlbumsAndShowFileForOneIcon)
{
    auto albums = std::make_shared<LeveledNavigation>();
    albums->initData();
    auto group = std::make_shared<PCPhotoAlbumGroup>();
    group->setAlbumID(QStringLiteral("G"));
    group->setAlbumName(QStringLiteral("Phone"));
    group->setAlbums({albumNamed(album.albumID, QStringLiteral("Trip")), albumNamed(QStringLiteral("S"), QStringLiteral("Screens"))});
    albums->leveled = {group, albumNamed(album.albumID, QStringLiteral("Trip")),
                       albumNamed(QStringLiteral("O"), QStringLiteral("Other"))};
    OBLSingleton<QVNaviGalleryDataManager>::replace(albums);
    const auto page = open(albumPath(), 35);
    ASSERT_TRUE(page);
    const int burst = indexOfName(*page, QStringLiteral("IMAG0100_BURST001_COVER.jpg"));
    ASSERT_GE(burst, 0);
    grid(*page)->selectItemsAtIndexes({burst});
    routingtest::drainMainThread();
    EXPECT_EQ(page->selectedIconsCount(), 1);
    EXPECT_EQ(page->selectedIconsContentsCount(), 5);

    // No phone with storage: nothing to copy to.
    std::unique_ptr<PCPopupMenu> menu = page->contextMenu();
    EXPECT_EQ(names(*menu), (QStringList{"RightMenu_MoveToAlbum", "Mac_Menu_ShowFile", "RightMenu_Delete"}));
    EXPECT_TRUE(itemNamed(*menu, "Mac_Menu_ShowFile")->isEnabled());
    QMenu* moveTo = itemNamed(*menu, "RightMenu_MoveToAlbum")->menu();
    ASSERT_TRUE(moveTo);
    // The shown album is left out, in the list and in the phone's group.
    EXPECT_EQ(titles(*moveTo), (QStringList{text("GALLERY_NEW_ALBUM") + QStringLiteral(":1000"), QStringLiteral("-"),
                                            QStringLiteral("Phone:1001"), QStringLiteral("Other:1002")}));
    ASSERT_TRUE(moveTo->actions().at(2)->menu());
    EXPECT_EQ(titles(*moveTo->actions().at(2)->menu()), QStringList{QStringLiteral("Screens:3001")});

    grid(*page)->selectItemsAtIndexes({0, 1});
    routingtest::drainMainThread();
    menu = page->contextMenu();
    EXPECT_FALSE(itemNamed(*menu, "Mac_Menu_ShowFile")->isEnabled());
    EXPECT_TRUE(itemNamed(*menu, "RightMenu_Delete")->isEnabled());

    // Before the phone's albums are loaded only the new album is offered.
    EXPECT_EQ(titles(*page->phoneAlbumMenu()), QStringList{text("GALLERY_NEW_ALBUM") + QStringLiteral(":2000")});
    EXPECT_EQ(page->phoneMenu(), nullptr);
}

TEST_F(IconsMenuTest, anEventPageStartsWithShowFile)
{
    auto events = std::make_shared<TableEventManager>();
    const QDateTime date(QDate(2026, 3, 7), QTime(12, 0));
    events->events.insert(QStringLiteral("EV"), OBLEvent::initByUUID<OBLManualEvent>(QStringLiteral("EV"), 0,
                                                                                      QStringLiteral("Rome"), 0, date,
                                                                                      date, {}));
    OBLSingleton<OBLEventManager>::replace(events);
    const auto page = open(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,32768,EV"), 0);
    ASSERT_TRUE(page);
    const std::unique_ptr<PCPopupMenu> menu = page->contextMenu();
    EXPECT_EQ(names(*menu), (QStringList{"Mac_Menu_ShowFile", "RightMenu_Delete"}));
    // Nothing selected: Show File does nothing.
    EXPECT_FALSE(itemNamed(*menu, "Mac_Menu_ShowFile")->isEnabled());
}
