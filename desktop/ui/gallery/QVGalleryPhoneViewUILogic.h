#pragma once
// The phone gallery table's behaviour: the shared selection follows the
// table's; a double click opens a photo's detail page or plays a video; the
// right click offers moving to a phone album, copying into an album of this
// computer and deleting from the phone; rows drag out as phone items (and
// staged files for the file manager); pictures and videos dropped from the
// file manager go to the phone album shown, their folders walked on a
// worker. It also runs the first step of the thumbnail pipeline.
#include "PCSheetTableViewDelegate.h"
#include "QVPhoneViewGalleryContent.h"
#include "QVTableViewController.h"

#include <QList>
#include <QVariantMap>

#include <memory>

class OBLOperationQueue;
class PCPhotoAlbumGroup;
class QAction;
class QFileInfo;
class QMenu;
class QVGalleryPhoneViewDataSource;

class QVGalleryPhoneViewUILogic : public QVTableViewControllerUIlogic, public PCSheetTableViewDelegate
{
public:
    // Menu tags: the new-album entries, then the albums from the next tag on.
    static constexpr int phoneNewAlbumTag = 1000;
    static constexpr int computerNewAlbumTag = 2000;
    static constexpr int computerGroupAlbumTag = 3000;

    QVGalleryPhoneViewUILogic();
    ~QVGalleryPhoneViewUILogic() override;

    void setDataSource(std::shared_ptr<QVGalleryPhoneViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    const std::shared_ptr<QVGalleryPhoneViewDataSource>& dataSource() const { return m_dataSource; }

    void setCanLoadThumbnail();
    // On the "loadThumbnail" queue: the loader's records, then its loads
    // unless a phone task is queued.
    void loadThumbnail();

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

    // The right click: the menu, or none.
    QMenu* contextMenu(QAbstractItemView* table, int row) override;
    QMenu* contextMenu(QAbstractItemView* table, int row, const QList<int>& selectIndexs);
    QMenu* albumMenu(QWidget* parent);
    QMenu* albumMenuForThisComputer(QWidget* parent);
    QMenu* albumMenuForThisComputerUnderPhone(QWidget* parent, const PCPhotoAlbumGroup& group, int& tag);

    // The selection centre takes the items at these rows.
    static void updateMediaSelectionCenter(const QList<int>& rows, const QList<QVPhoneViewGalleryContentPtr>& items);

    // The commands; a menu item carries its tag and represented album.
    void addToAlbum(const QAction* item);
    void addToThisComputerAlbum(const QAction* item);
    // Deletes the shared selection from the phone after the question.
    virtual void removeMedia(QObject* sender, const QList<int>& rows);

    // Gallery files of the file manager: pictures and videos.
    static bool isGalleryFile(const QFileInfo& file);
    // A dropped entry that lets the drop in: a folder or a gallery file;
    // others are logged.
    static bool isDroppableEntry(const QString& path);
    // Tests wait for the video hand-overs and thumbnail steps.
    void waitForBackground();

private:
    static QStringList selectedPaths();
    QList<QVPhoneViewGalleryContentPtr> rowsItems(const QList<int>& rows) const;

    std::shared_ptr<QVGalleryPhoneViewDataSource> m_dataSource;
    std::unique_ptr<OBLOperationQueue> m_backgroundQueue;
    std::unique_ptr<OBLOperationQueue> m_thumbnailQueue;
    QList<quint64> m_observers;
};
