#pragma once
// The context menus that pick where the selection goes: a library album
// (a new one, or one of the leveled albums, a group's albums in its
// submenu) or a phone album. The icons page and the gallery page build the
// same menus and differ only in what a pick does, which they hand in.
#include <QString>

#include <functional>
#include <memory>

class PCPhotoAlbum;
class PCPhotoAlbumGroup;
class QMenu;

namespace QVAlbumTargetMenus {

// The items' tags: "new album" first, then the albums counted up from it.
constexpr int newLibraryAlbumTag = 1000;
constexpr int newPhoneAlbumTag = 2000;
constexpr int groupAlbumFirstTag = 3001;

// What a pick does: the item's tag and its album (null for "new album").
using Pick = std::function<void(int tag, const std::shared_ptr<PCPhotoAlbum>& album)>;

// The library's albums, leaving out the one whose ID is leftOut (the album
// the selection comes from).
std::unique_ptr<QMenu> libraryAlbumMenu(const QString& leftOut, const Pick& pick);
// A group's albums, leaving out the one whose ID is clickAlbumId.
std::unique_ptr<QMenu> groupAlbumMenu(const std::shared_ptr<PCPhotoAlbumGroup>& group, const QString& clickAlbumId,
                                      const Pick& pick);
// The phone's albums.
std::unique_ptr<QMenu> phoneAlbumMenu(const Pick& pick);

} // namespace QVAlbumTargetMenus
