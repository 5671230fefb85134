#pragma once
// The phone music table's behaviour: the shared selection follows the
// table's, a double click plays the song, the right click offers play, add
// to a phone playlist, copy to a library playlist and delete from the
// phone; rows drag out as phone songs (and staged files for the file
// manager), and files dropped from the file manager are sent to the phone
// playlist shown, their folders walked on a worker.
#include "PCSheetTableViewDelegate.h"
#include "QVTableViewController.h"

#include <QList>
#include <QVariantMap>

#include <memory>

class OBLOperationQueue;
class PCDeviceAudio;
class QAction;
class QMenu;
class QVMusicPhoneViewDataSource;

class QVMusicPhoneViewUILogic : public QVTableViewControllerUIlogic, public PCSheetTableViewDelegate
{
public:
    // Menu tags of the two playlist submenus: the new-playlist entry, then
    // the playlists from the next tag on.
    static constexpr int phoneNewPlaylistTag = 1000;
    static constexpr int computerNewPlaylistTag = 2000;

    QVMusicPhoneViewUILogic();
    ~QVMusicPhoneViewUILogic() override;

    // Not owned: the table's data source.
    void setDataSource(std::weak_ptr<QVMusicPhoneViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    std::shared_ptr<QVMusicPhoneViewDataSource> dataSource() const { return m_dataSource.lock(); }

    // The table controller's calls.
    bool tableViewShouldSelectTableColumn(QVTableView*, const QString&) override { return false; }
    void tableViewSelectionDidChange(QVTableView* table) override;
    void doubleClick(QVTableView* table) override;
    bool tableViewWriteRowsWithIndexes(QVTableView* table, const QList<int>& rows, QMimeData* pasteboard) override;
    QStringList tableViewPhoneMediaOfRows(QVTableView* table, const QList<int>& rows,
                                          std::shared_ptr<PCSyncDevice>* phone) override;
    Qt::DropAction tableViewValidateDrop(QVTableView* table, QDropEvent* drop, int row, bool on) override;
    bool tableViewAcceptDrop(QVTableView* table, QDropEvent* drop, int row, bool on) override;
    QPixmap tableViewDragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                 const QList<int>& tableColumns, const QEvent* event,
                                                 QPoint& offset) override;

    // The hover table's right click: the menu, or none (also for a click
    // on no row).
    QMenu* contextMenu(QAbstractItemView* table, int row) override;
    QMenu* contextMenu(QAbstractItemView* table, int row, const QList<int>& selectIndexs);
    QMenu* playlistMenu(QWidget* parent);
    QMenu* playlistMenuForThisComputer(QWidget* parent);

    // The selection centre takes the songs at these rows.
    static void updateMediaSelectionCenter(const QList<int>& rows, const QList<std::shared_ptr<PCDeviceAudio>>& songs);
    // The selection entry of a phone song.
    static QVariantMap selectionEntryOfSong(const PCDeviceAudio& song);

    // The commands; the menu item carries tag and represented object.
    void playMusic(const QString& devicePath);
    void addToPlaylist(const QAction* item);
    void addToThisComputerPlaylist(const QAction* item);
    // Deletes the selected songs from the phone after the question; the
    // rows are the table's (the selection centre holds their songs).
    virtual void removeMedia(QObject* sender, const QList<int>& rows);

    // The queue copies to the library are gathered on (tests wait on it).
    OBLOperationQueue& backgroundQueue() { return *m_backgroundQueue; }

private:
    QList<std::shared_ptr<PCDeviceAudio>> selectedPhoneSongs() const;
    QList<std::shared_ptr<PCDeviceAudio>> rowsSongs(const QList<int>& rows) const;

    std::weak_ptr<QVMusicPhoneViewDataSource> m_dataSource;
    std::unique_ptr<OBLOperationQueue> m_backgroundQueue;
};
