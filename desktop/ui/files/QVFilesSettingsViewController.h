#pragma once
// The document sync settings page of the connected phone: the computer
// folders whose documents the phone keeps (rows of the phone's sync
// database, deviceDocument and deviceDocumentFile) and the phone's document
// sync switch. Adding and removing folders runs as a PCDocumentTask on the
// application task queue; its work reaches the page's list only through the
// main thread. The work lives apart from the page so that a task running on
// after the page went never touches the page's widgets.
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLViewController.h"

#include <QStringList>

#include <memory>

class PCCheckBox_LineBreak;
class PCDeviceSyncDatabase;
class PCDocumentTask;
class PCGenerallyButton;
class QLabel;
class QListView;
class QStringListModel;

class QVFilesSettingsViewController : public OBLViewController
{
    Q_OBJECT
public:
    explicit QVFilesSettingsViewController(QObject* parent = nullptr);
    ~QVFilesSettingsViewController() override;

    // The presenter key of the folder chooser.
    static const QString addFolderPanelKey; // "QVFilesSettingsViewController.addFolder"

    QLabel* titleField() const { return m_titleField; }
    QLabel* noDocumentField() const { return m_noDocumentField; }
    QLabel* syncPathField() const { return m_syncPathField; }
    PCGenerallyButton* addButon() const { return m_addButon; }
    PCGenerallyButton* removeButn() const { return m_removeButn; }
    PCCheckBox_LineBreak* syncCheckButn() const { return m_syncCheckButn; }
    QListView* watchedCollectionView() const { return m_watchedCollectionView; }
    QStringListModel* documentArrayController() const { return m_documentArrayController; }
    QStringList folders() const;
    std::shared_ptr<PCDocumentTask> documentTask() const { return m_documentTask; }

    void addWatchFolder();
    // The chooser's answer: its paths, none when cancelled.
    void openPanelDidEnd(const QStringList& chosen);
    void removeWatchFolder();
    void syncCheckAction();

    void showMac();
    void setViewShow();
    void setViewShow(bool show);
    void loadIndexedFolders();
    void enableAssociatedWithSync();
    void disableAssociatedWithSync();
    void greySyncButton(const OBLNotification& notification);
    void updateSyncButn(const OBLNotification& notification);
    void documentImported(const OBLNotification& notification);
    void notifySyncStarted(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;
    // Sets the cancel flag the running import or removal reads between files.
    void stopProgress();
    // posts the map's "notification" with its "object".
    static void postNotification(const QVariantMap& notification);

    class Work;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void backup();
    void importFinished(const QStringList& folders);
    void updateRemoveButton();
    void updateNoDocumentField();

    QLabel* m_titleField = nullptr;
    QLabel* m_noDocumentField = nullptr;
    QLabel* m_syncPathField = nullptr;
    PCGenerallyButton* m_addButon = nullptr;
    PCGenerallyButton* m_removeButn = nullptr;
    PCCheckBox_LineBreak* m_syncCheckButn = nullptr;
    QListView* m_watchedCollectionView = nullptr;
    QStringListModel* m_documentArrayController = nullptr;
    bool m_isAdjusted = false;
    std::shared_ptr<Work> m_work;
    std::shared_ptr<PCDocumentTask> m_documentTask;
    QList<OBLNotificationCenter::ObserverId> m_observers;
    OBLMainThreadHops m_hops;
};
