#include "QVAlbumTargetMenus.h"

#include "OBLLocalization.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVNaviGalleryDataManager.h"

#include <QAction>
#include <QMenu>

namespace QVAlbumTargetMenus {

namespace {

QString newAlbumTitle()
{
    return OBLLocalization::localizedString(QStringLiteral("GALLERY_NEW_ALBUM"), {}, QLatin1String(""));
}

QAction* addItem(QMenu* menu, const QString& title, int tag, const std::shared_ptr<PCPhotoAlbum>& album,
                 const Pick& pick)
{
    QAction* item = menu->addAction(title);
    item->setData(tag);
    QObject::connect(item, &QAction::triggered, menu, [pick, tag, album] { pick(tag, album); });
    return item;
}

} // namespace

std::unique_ptr<QMenu> libraryAlbumMenu(const QString& leftOut, const Pick& pick)
{
    auto menu = std::make_unique<QMenu>();
    addItem(menu.get(), newAlbumTitle(), newLibraryAlbumTag, nullptr, pick);
    const auto leveled = QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->fetchLeveledPhotoAlbums();
    int tag = newLibraryAlbumTag;
    for (const std::shared_ptr<PCPhotoAlbum>& album : leveled.value_or(QVNaviGalleryDataManager::PCPhotoAlbumList())) {
        if (!album || (!leftOut.isEmpty() && album->albumID() == leftOut))
            continue;
        if (tag == newLibraryAlbumTag)
            menu->addSeparator();
        QAction* item = addItem(menu.get(), album->albumName(), ++tag, album, pick);
        if (const auto group = std::dynamic_pointer_cast<PCPhotoAlbumGroup>(album)) {
            std::unique_ptr<QMenu> submenu = groupAlbumMenu(group, leftOut, pick);
            submenu->setParent(menu.get(), submenu->windowFlags());
            item->setMenu(submenu.release());
        }
    }
    return menu;
}

std::unique_ptr<QMenu> groupAlbumMenu(const std::shared_ptr<PCPhotoAlbumGroup>& group, const QString& clickAlbumId,
                                      const Pick& pick)
{
    auto menu = std::make_unique<QMenu>();
    if (!group)
        return menu;
    int tag = groupAlbumFirstTag;
    for (const std::shared_ptr<PCPhotoAlbum>& album : group->albums()) {
        if (!album || (!clickAlbumId.isEmpty() && album->albumID() == clickAlbumId))
            continue;
        addItem(menu.get(), album->albumName(), tag++, album, pick);
    }
    return menu;
}

std::unique_ptr<QMenu> phoneAlbumMenu(const Pick& pick)
{
    auto menu = std::make_unique<QMenu>();
    addItem(menu.get(), newAlbumTitle(), newPhoneAlbumTag, nullptr, pick);
    const auto albums = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->fetchDevicePhotoAlbums();
    int tag = newPhoneAlbumTag;
    for (const auto& album : albums.value_or(QVGalleryPhoneViewDataManager::Albums())) {
        if (!album)
            continue;
        if (tag == newPhoneAlbumTag)
            menu->addSeparator();
        addItem(menu.get(), album->albumName(), ++tag, album, pick);
    }
    return menu;
}

} // namespace QVAlbumTargetMenus
