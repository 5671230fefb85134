#pragma once
// The gallery's album groups page: the library's photo albums as tiles or
// as a list, in one of three orders chosen from the sort pop-up, with the
// album count above them. Pictures added to an album refresh that album's
// tile.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCGroupViewController.h"

#include <QList>
#include <QPointer>

class QAction;
class QMenu;

class PCGalleryAlbumGroupViewController : public PCGroupViewController
{
    Q_OBJECT
public:
    // The orders of the pop-up, in the order it lists them.
    static constexpr qint64 OrderAlbumName = 6;
    static constexpr qint64 OrderLastUpdate = 7;
    static constexpr qint64 OrderPhotosCount = 4;
    static constexpr qint64 albumOrders[] = {OrderAlbumName, OrderLastUpdate, OrderPhotosCount};

    PCGalleryAlbumGroupViewController();
    ~PCGalleryAlbumGroupViewController() override;

    void activate() override;
    void deactivate() override;
    void setFocus() override;

    // The descriptor shows the count of albums listed.
    void updateGroupDescriptor(qint64 count);
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void cancelSearchDefault();

    // "PC_NOTIFICATIONADDGALLERYTOALBUM": the album that received pictures.
    void addGalleryToAlbum(const OBLNotification& notification);

    // The localised title of an album order; null for other order types.
    static QString sortDescriptor(qint64 orderType);
    void setOrderTitle(const QString& title);
    void orderAlbumAction(qint64 orderType);
    // A pop-up item: its order type is its data.
    void orderAlbum(QAction* item);
    // The pop-up as the last activation built it.
    QMenu* orderMenu() const;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void viewDidLoad();
    void arrangedCountChanged();

    QList<OBLNotificationCenter::ObserverId> m_observers;
    qint64 m_observedCount = -1;
};
