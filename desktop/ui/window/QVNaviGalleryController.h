#pragma once
// The gallery area's navigation in the left column: this computer with the
// library's albums (each phone ever synchronised as a group of the albums
// copied from it, then the other albums), the connected phone with its
// albums (while its device object is available), and the settings (display;
// sync while a phone is available). Selecting a row sets the gallery view
// path; the two add-album rows, enabled while something is selected and the
// gallery shows, make an album of the selection; gallery items dragged onto
// a row go into that album, on this computer or on the phone.
//
// Drags carry the gallery's private formats (QVGalleryPasteboard); payloads
// are taken only from a drag of this run of the program.
// Main thread only, except the selection's change, which may arrive from
// any thread.
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "QVNaviViewController.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <memory>

class QMimeData;
class QVMediaSelectionCenter;

// Keys of the gallery tree's fixed rows: each constant's text is its own name.
#define QV_NAVI_GALLERY_KEY(name) inline const QString name = QStringLiteral(#name);
QV_NAVI_GALLERY_KEY(NAVI_NODEID_GALLERY_MAC)
QV_NAVI_GALLERY_KEY(NAVI_NODEID_GALLERY_PHONE)
QV_NAVI_GALLERY_KEY(NAVI_NODEID_MAC_ADD_NEW_ALBUM)
QV_NAVI_GALLERY_KEY(NAVI_NODEID_PHONE_ADD_NEW_ALBUM)
QV_NAVI_GALLERY_KEY(NAVI_NODEID_GALLERY_DISPLAY)
QV_NAVI_GALLERY_KEY(NAVI_NODEID_GALLERY_SYNC)
#undef QV_NAVI_GALLERY_KEY

class QVNaviGalleryController : public QVNaviViewController
{
    Q_OBJECT
public:
    QVNaviGalleryController();
    ~QVNaviGalleryController() override;

    void activate() override;
    void deviceAvaible(bool available) override;
    void notifyDeviceMounted(const OBLNotification& notification) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;
    bool tableViewMouseDown(QAbstractItemView* outline, int row, int column, const QEvent* event) override;

    void updateThisComputerChildren();
    void updatePhoneNodes();
    void updateSyncButton(bool show);
    void refreshMedia();
    // The album data was rebuilt (QV_NOTIFICATION_NAVI_MEDIAREFRESHED).
    void mediaRefreshed(const OBLNotification& notification);
    using QVNaviViewController::mediaRefreshed;
    // The phone gallery's lists were loaded.
    void deviceDataUpdated(const OBLNotification& notification);
    // The view path's level-1 code masked with 0x67.
    static qint64 getMaskedLevel1KeyCode();
    // The library's gallery, not the phone's, is the context.
    static bool isThisComputerVC();
    // The centre shows album entries or one album's items.
    static bool isAlbumVC();
    void addNewAlbum();
    void addDeviceNewAlbum();
    QVMediaSelectionCenter* selectCenter() const { return m_selectCenter.get(); }
    void setSelectCenter(std::shared_ptr<QVMediaSelectionCenter> center);

    // Drops onto a row; childIndex is negative for a drop onto the row
    // itself. Validation answers the operation (IgnoreAction: refused).
    Qt::DropAction outlineViewValidateDrop(const QMimeData* data, const QVOutlineBaseNodePtr& proposedItem,
                                           int proposedChildIndex);
    // fromThisTree: the drag started in this outline.
    bool outlineViewAcceptDrop(const QMimeData* data, const QVOutlineBaseNodePtr& item, int childIndex,
                               bool fromThisTree);

protected:
    void initOutlineNodes() override;
    void initOutlineView() override;
    void updatePhoneNodeChildren(const QVOutlineBaseNodePtr& node) override;
    QVOutlineBaseNodePtr getItemForViewPath() override;
    Recovery handleViewPathError() override;
    std::optional<LevelPair> getLevel2ViewPathKeyValues(const QStringList& l1Keys,
                                                        const QStringList& l1Values) override;
    std::optional<LevelPair> naviViewPaths2QVViewPath(const QStringList& viewPaths,
                                                      const QStringList& viewValues) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVOutlineBaseNodePtr thisComputerNode() const;
    QVOutlineBaseNodePtr settingsNode() const;
    static bool phoneIsAvailable();
    // The selection model's isMediaSelected changed (or is read first).
    void selectionChanged();
    void enableAddNodes(bool enabled);
    bool handleDragEvent(QEvent* event);

    // Kept alive while observed.
    std::shared_ptr<QVMediaSelectionCenter> m_selectCenter;
    QMetaObject::Connection m_selectionConnection;
    OBLNotificationCenter::ObserverId m_mediaObserver = 0;
    OBLNotificationCenter::ObserverId m_dataObserver = 0;
    OBLMainThreadHops m_hops;
};
