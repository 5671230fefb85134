#pragma once
// The gallery's event (time groups) page: the library's events as tiles or
// as a list, newest first, with the months they span above them. While the
// event list is hidden behind an opened event the library's folder
// monitors are paused: monitorArr then holds one "stopMonitor" marker.
#include "PCGalleryAlbumGroupViewController.h"
// The container view's inline accessor needs the grid's full type.
#include "DCCollectionView.h"
#include "PCGroupContainerView.h"

#include <QStringList>

class PCGalleryTimeGroupViewController : public PCMediaViewController, public PCEventDelegate
{
    Q_OBJECT
public:
    PCGalleryTimeGroupViewController();
    ~PCGalleryTimeGroupViewController() override;

    PCGroupViewControllerDelegate* groupDelegate() const { return m_groupDelegate; }
    void setGroupDelegate(PCGroupViewControllerDelegate* delegate) { m_groupDelegate = delegate; }
    qint64 groupType() const { return m_groupType; }
    void setGroupType(qint64 type) { m_groupType = type; }
    PCGroupTileViewController* tileViewController() const { return m_tileViewController.get(); }
    PCGroupListViewController* listViewController() const { return nullptr; }
    void reloadGroupView(qint64 type);
    void setDisplayMode(qint64) {}
    void cancelSearchDefault();

    const QStringList& monitorArr() const { return m_monitorArr; }
    void setMonitorArr(QStringList markers) { m_monitorArr = std::move(markers); }
    bool isEmpty() const { return m_isEmpty; }
    void setEmptyMark(bool empty) { m_isEmpty = empty; }
    // YES resumes the library and phone-import monitors and drops every
    // marker; NO pauses them and leaves one marker.
    virtual void shouldStartMonitor(bool start);

    // PCEventDelegate: the event list is shown or hidden.
    void showView() override;
    void viewWillHidden() override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCGroupViewControllerDelegate* m_groupDelegate = nullptr;
    qint64 m_groupType = 0;
    std::shared_ptr<PCGroupTileViewController> m_tileViewController;
    QStringList m_monitorArr;
    bool m_isEmpty = false;
};
