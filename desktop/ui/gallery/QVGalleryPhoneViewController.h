#pragma once
// The connected phone's photos and videos as a table (thumbnail, name,
// size, date): all of them, or one phone album's, by the view path (level 0
// "4", level 1 "2" and for an album "4" with its ID). The rows come from
// the shared phone gallery data source over the loader's lists; the table's
// events go to the page's logic object. Main thread.
#include "QVPhoneViewController.h"
#include "QVTableView.h"
#include "QVTableViewDataSoure.h"

#include <QPointer>

#include <atomic>
#include <memory>

class QVGalleryPhoneViewDataSource;
class QVGalleryPhoneViewUILogic;
class QVMusicPhoneViewUIConfigure;
class QVTableViewController;

class QVGalleryPhoneViewController : public QVPhoneViewController, public QVTableViewDataSourceObserver
{
    Q_OBJECT
public:
    QVGalleryPhoneViewController();
    ~QVGalleryPhoneViewController() override;

    QVTableView* tableView() const { return m_tableView; }
    QVTableViewController* tableVC() const { return m_tableVC.get(); }
    const std::shared_ptr<QVGalleryPhoneViewDataSource>& phoneViewDataSource() const { return m_phoneViewDataSource; }
    const std::shared_ptr<QVGalleryPhoneViewUILogic>& phoneViewUILogic() const { return m_phoneViewUILogic; }
    bool isFirstShow() const { return m_isFirstShow; }

    bool setViewPath() override;
    void selectFirstRow();
    void showEmptyViewAndAdd(bool add);
    void refreshTableView();
    bool search(const QString& text) override;
    bool cancelSearch() override;
    // Tag 0 deletes the selection from the phone, once the triggering event is over.
    void doAction(quint64 actionCode) override;
    void removeInGalleryPhone();

    void deviceDataUpdated();
    void deviceFilesDataUpdated();
    void thumbnailLoaded(const OBLNotification& notification);

    void progressBarStarted(const OBLNotification& notification) override;
    void progressBarFinished(const OBLNotification& notification) override;
    void notifyDeviceMounted(const OBLNotification&) override {}
    void notifyDeviceVanished(const OBLNotification& notification) override;

    void queryEnded(QVTableViewDataSoure* dataSource) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void afterDataChange();
    void setActionBarBusy(bool busy);

    std::unique_ptr<QVTableViewController> m_tableVC;
    std::shared_ptr<QVGalleryPhoneViewDataSource> m_phoneViewDataSource;
    std::shared_ptr<QVMusicPhoneViewUIConfigure> m_phoneViewUIConfigure;
    std::shared_ptr<QVGalleryPhoneViewUILogic> m_phoneViewUILogic;
    QPointer<QVTableView> m_tableView;
    QList<quint64> m_observers;
    bool m_isFirstShow = false;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
