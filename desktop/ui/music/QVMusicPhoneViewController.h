#pragma once
// The connected phone's music: all its songs (by name) or one phone
// playlist's (in playlist order) in a sortable, searchable table, reached
// by the view path (level 0 "2", level 1 "2" and for a playlist "8" with
// the value "<id>|<name>"). The page follows the phone-music data manager's
// publications, the player's song and the phone tasks' progress. Main
// thread; query reports from the worker hop there.
#include "QVPhoneViewController.h"
#include "QVTableViewDataSoure.h"

#include <QAbstractItemView>
#include <QPointer>

#include <atomic>
#include <memory>

class QVMusicPhoneViewDataSource;
class QVMusicPhoneViewUIConfigure;
class QVMusicPhoneViewUILogic;
class QVTableView;
class QVTableViewController;

class QVMusicPhoneViewController : public QVPhoneViewController, public QVTableViewDataSourceObserver
{
    Q_OBJECT
public:
    QVMusicPhoneViewController();
    ~QVMusicPhoneViewController() override;

    const std::shared_ptr<QVMusicPhoneViewUILogic>& phoneViewUILogic() const { return m_phoneViewUILogic; }
    void setPhoneViewUILogic(std::shared_ptr<QVMusicPhoneViewUILogic> logic);
    // The song table whose selected rows the actions take.
    QAbstractItemView* tableView() const { return m_tableView; }
    void setTableView(QAbstractItemView* table) { m_tableView = table; }
    QVTableViewController* tableVC() const { return m_tableVC.get(); }
    const std::shared_ptr<QVMusicPhoneViewDataSource>& phoneViewDataSource() const { return m_phoneViewDataSource; }
    bool isFirstShow() const { return m_isFirstShow; }
    bool isSort() const { return m_isSort; }

    // The view path's phone or phone playlist; false when it is not the
    // phone's music. A playlist value without "|" is an ID with no name.
    bool setViewPath() override;
    void selectFirstRow();
    void showEmptyView();
    void useSort();
    bool search(const QString& text) override;
    bool cancelSearch() override;

    void deviceDataUpdated();
    void deviceFilesDataUpdated();
    void playingMusicChanged(const OBLNotification& notification);

    void queryStarted(QVTableViewDataSoure* dataSource) override;
    void queryResultUpdated(QVTableViewDataSoure* dataSource) override;
    void queryEnded(QVTableViewDataSoure* dataSource) override;
    void queryCanceled(QVTableViewDataSoure* dataSource) override;

    void progressBarStarted(const OBLNotification& notification) override;
    void progressBarFinished(const OBLNotification& notification) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;

    // Splits a phone playlist's view-path value into ID and name.
    static std::pair<QString, QString> playlistOfViewPathValue(const QString& value);

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void afterDataChange();
    void useSortNow();
    void setActionBarBusy(bool busy);

    std::unique_ptr<QVTableViewController> m_tableVC;
    std::shared_ptr<QVMusicPhoneViewDataSource> m_phoneViewDataSource;
    std::shared_ptr<QVMusicPhoneViewUIConfigure> m_phoneViewUIConfigure;
    std::shared_ptr<QVMusicPhoneViewUILogic> m_phoneViewUILogic;
    QPointer<QAbstractItemView> m_tableView;
    QPointer<QVTableView> m_ownTable;
    QList<quint64> m_observers;
    bool m_isFirstShow = false;
    bool m_isSort = true;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
