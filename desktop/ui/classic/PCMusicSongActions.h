#pragma once
// What the songs page and the song table do alike with songs: the records
// they publish to the selection centre, play entries, the playlist and
// phone menus, the playlist additions, the phone menu's send and the row
// indicator's transfers. Each page keeps its own rows and selection and
// hands them in.
//
// Main thread only.
#include "PCMusicContent.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class PCMusicSongsArrayController;
class QAction;
class QMenu;
class QObject;
template <typename T>
class QPointer;

namespace PCMusicSongActions {

// The tag of the playlist submenu's first item, which makes a new playlist;
// existing playlists follow from newItemTag + 1.
constexpr int newItemTag = 1000;

// "PC_Media_ID", "PC_Media_Path", "PC_Media_Type" 0, "PC_Media_Map_Status".
QVariantMap songRecord(const PCMusicContent& song);
// The selected songs (ascending rows, the first at firstRow) become the
// centre's selection; none clears it.
void publishSelection(const PCMusicContentList& selected, int firstRow);

// A play entry carries a copy of the song's ID and path and its length
// only: the player never holds the songs the pages show.
PCMusicContentPtr playEntry(const PCMusicContent& song);
PCMusicContentList playEntries(const PCMusicContentList& songs);

// A menu item's tag and represented object, as the menus here set them.
int menuTagOf(const QAction* item);
QVariant menuObjectOf(const QAction* item);
QString localized(const char* key);

using ItemAction = std::function<void(const QAction*)>;
// "RightMenu_AddPlayList" (tag 1000), a separator, then one item per
// library playlist (tags 1001, ..., the playlist's ID as object).
std::unique_ptr<QMenu> playlistMenu(const ItemAction& addToPlaylist);
// One item per phone with a storage in use (its UUID as object), acting
// only when enabled; null without such a phone.
std::unique_ptr<QMenu> phoneMenu(bool enabled, const ItemAction& moveToPhone);

// The playlist item's work on the selection centre's songs: a new playlist
// is made by name (nothing when cancelled) and posted by its ID. Answers
// whether songs were handed on.
bool addToPlaylist(const QAction* item);
// The same, and when songs were handed on the table's selected songs are
// selected again.
void addToPlaylistKeepingSelection(const QAction* item, PCMusicSongsArrayController& rows);

// The centre's songs without those already on the phone; nullopt without a
// selection.
std::optional<QVariantList> selectMedia();

// The phone menu's send: by the state of the phone the device manager
// answers, the waiting and connecting boxes, or send() with the UUID once
// the phone is mounted. missingPhoneWaits: no phone reads as state 0.
void moveToPhone(const QString& deviceUUID, bool missingPhoneWaits, const std::function<void(const QString&)>& send);
// The same for the last phone with a storage in use; nothing without one.
void sendToActiveDevice(bool missingPhoneWaits, const std::function<void(const QString&)>& send);

// The row indicator's transfer: the selected songs that are not on the
// phone (send) or are (remove), or the clicked song alone when it is not
// among them, to the media operations with the songs as user data.
// The songs such a transfer takes.
PCMusicContentList indicatorSongs(const PCMusicContentPtr& clicked, const PCMusicContentList& selected,
                                  const std::function<bool(const PCMusicContent&)>& takes);
void indicatorTransfer(bool send, const PCMusicContentPtr& clicked, const PCMusicContentList& selected,
                       const std::function<bool(const PCMusicContent&)>& takes);

// --- The song tables' row indicator -------------------------------------------
// A song's on-phone code in the song tables: 1 / 0 plain, 126 / -126 under
// the mouse, 127 / -127 selected.
enum IndicatorCode : int {
    CodeOnPhone = 1,
    CodeNotOnPhone = 0,
    CodeOnPhoneHover = 126,
    CodeNotOnPhoneHover = -126,
    CodeOnPhoneSelected = 127,
    CodeNotOnPhoneSelected = -127,
};
// The songs no longer selected go back to their plain codes, the selected
// ones (plain or under the mouse) take the selected codes. The songs carry
// the codes, so a row that shows another song never keeps a stale one.
void markSelectedCodes(const PCMusicContentList& before, const PCMusicContentList& selected);
// A plain code takes the hover code, or a hover code goes back to plain.
void setHoverCode(PCMusicContent& song, bool hover);
// The hover leaving the table's row fromRow (-1: none) for toRow: the song
// it left goes back to plain unless its row is selected, the song under the
// mouse takes its hover code. NO, with nothing changed, when the row it
// left shows no song.
bool moveHoverCode(const PCMusicSongsArrayController& rows, int fromRow, int toRow);
// What a press on an indicator of that code does: send (true), remove
// (false), or nothing for a plain code.
std::optional<bool> indicatorPressSends(int code);
// "Tips_For_Removefromphone" / "Tips_For_Sendtophone" for the hover and
// selected codes, nothing for the plain ones.
QString indicatorToolTip(int code);

// --- On-phone changes -----------------------------------------------------------
// The ID of an on-phone change item: a library record or a song in a map
// item, a song, or an ID.
QString mapItemID(const QVariant& value);
// The IDs of a map pool change's "updateArray" and "relatedUpdateArray".
QStringList mapChangeIDs(const QVariantMap& change, const QString& key);
// A map pool change's "updateArray" IDs, then its "relatedUpdateArray" IDs
// where it has some, handed to refresh. NO, with nothing refreshed, for a
// change without an "updateArray".
bool refreshFromMapChange(const QVariant& info, const std::function<void(const QStringList&)>& refresh);
// The listed songs take their codes from the map pool.
void refreshMapStatus(const PCMusicContentList& songs, const QStringList& uuids);

// --- The song table's context menu ---------------------------------------------------
struct SongMenuActions
{
    std::function<void()> play;
    std::function<void()> getInfo;
    std::function<void()> showFile;
    // Only on a page that has one.
    std::function<void()> removeFromPlaylist;
    std::function<void()> removeFromDisk;
    bool canGetInfo = true;
    bool canShowFile = false;
};
// "RightMenu_Play", "RightMenu_AddToPlayList" over the playlist submenu,
// "RightMenu_GetSongInformation", "Mac_Menu_ShowFile", then
// "RightMenu_RemoveFromPlayList" where the page has it and
// "RightMenu_Delete". The items act only while the page lives.
std::unique_ptr<QMenu> songContextMenu(QObject* page, std::unique_ptr<QMenu> playlists,
                                       const SongMenuActions& actions);
// The same for a page with play, getInfo, showFile, removeFromDisk and its
// own playlistMenu, and removeFromPlaylist where it is given.
template <typename Page>
std::unique_ptr<QMenu> songContextMenuOf(Page* page, bool canGetInfo, bool canShowFile,
                                         void (Page::*removeFromPlaylist)() = nullptr)
{
    SongMenuActions actions;
    actions.play = [page] { page->play(); };
    actions.getInfo = [page] { page->getInfo(); };
    actions.showFile = [page] { page->showFile(); };
    if (removeFromPlaylist)
        actions.removeFromPlaylist = [page, removeFromPlaylist] { (page->*removeFromPlaylist)(); };
    actions.removeFromDisk = [page] { page->removeFromDisk(); };
    actions.canGetInfo = canGetInfo;
    actions.canShowFile = canShowFile;
    return songContextMenu(page, page->playlistMenu(), actions);
}
// A page's context menu, kept until the page shows its next one. An item may
// open a modal window, whose nested loop runs the deletions posted
// meanwhile: a menu deleted as it hides would go while its own item still
// runs. The menu shown before is let go here, long after its item ended.
QMenu* keepAsShownMenu(QPointer<QMenu>& shown, std::unique_ptr<QMenu> menu);
// The library's playlist submenu and the phone submenu of a page, whose
// items act only while the page lives.
std::unique_ptr<QMenu> playlistMenu(QObject* page, const ItemAction& addToPlaylist);
std::unique_ptr<QMenu> phoneMenu(QObject* page, bool enabled, const ItemAction& moveToPhone);

// A soft delete of the song's library record, saved: whether the record is
// gone from the library afterwards. A failure is logged ("CoreData save
// error.") and reported by the box; the caller keeps the song.
bool softDeleteMissingSong(const QString& mediaID, bool& hadRecord);

} // namespace PCMusicSongActions
