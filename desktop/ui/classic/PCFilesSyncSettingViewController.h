#pragma once
// The settings half of the Files tab: the computer folders whose documents
// go to the connected phone, and the phone's document sync switch. Like the
// Device tab's document page it records each added folder and its
// documents, but it reports through the window's progress strip, can be
// stopped between files, checks each recorded file against the phone, and
// removes folders on a worker thread that gets the paths from the main
// thread.
#include "OBLNotificationCenter.h"
#include "PCCheckBox_LineBreak.h"
#include "PCGenerallyButton.h"
#include "PCMediaViewController.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStringList>
#include <QStringListModel>

#include <atomic>
#include <memory>
#include <thread>

class PCDeviceSyncDatabase;
class PCLibraryFolder;
class PCMediaQuery;

class PCFilesSyncSettingViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCFilesSyncSettingViewController";
    static constexpr const char* addFolderPanelKey = "PCFilesSyncSettingViewController.addFolder";
    // The user default the switch starts from and is written to.
    static constexpr const char* importDocumentKey = "kImoprtDocument";
    static constexpr quint64 smallestStorage = 52428799;

    PCFilesSyncSettingViewController();
    ~PCFilesSyncSettingViewController() override;

    void activate() override;
    void deactivate() override;

    void loadIndexedFolders();
    void addWatchFolder();
    void openPanelDidEnd(const QStringList& chosen);
    bool importDocumentDirectory(const QList<std::shared_ptr<PCLibraryFolder>>& folders);
    void removeWatchFolder();
    void backup();
    void syncCheckAction();
    // The Files tab reaches these three by name, as it does any settings
    // page it hosts.
    Q_INVOKABLE void enableAssociatedWithSync();
    Q_INVOKABLE void disableAssociatedWithSync();
    // Every Back step of this page taken away.
    Q_INVOKABLE void restore();
    // The progress strip's Stop: the running import or removal ends before
    // its next file or folder.
    void stopProgress();
    static void postNotification(const QVariantMap& notification);

    bool isAdjusted() const { return m_isAdjusted; }
    // Whether an import or a removal runs.
    bool isWorking() const { return m_working; }

    QLabel* titleField() const { return m_titleField; }
    PCGenerallyButton* addButon() const { return m_addButon; }
    PCGenerallyButton* removeButn() const { return m_removeButn; }
    PCCheckBox_LineBreak* syncCheckButn() const { return m_syncCheckButn; }
    QListView* watchedCollectionView() const { return m_watchedCollectionView; }
    QStringListModel* documentArrayController() const { return m_documentArrayController; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void observe();
    void importFinished(const QStringList& folders);
    void removeFinished();
    void adjustedSave();
    void updateRemoveButton();
    void endWork();
    QStringList storedFolders() const;

    bool m_isAdjusted = false;
    bool m_working = false;
    std::shared_ptr<PCDeviceSyncDatabase> m_deviceDB;
    std::unique_ptr<PCMediaQuery> m_documentSearchQuery;
    // Set by Stop; a fresh one for each import or removal, so one Stop
    // never stops the next.
    std::shared_ptr<std::atomic<bool>> m_isCancel;
    std::thread m_removal;
    QList<OBLNotificationCenter::ObserverId> m_observers;
    QPointer<QLabel> m_titleField;
    QPointer<PCGenerallyButton> m_addButon;
    QPointer<PCGenerallyButton> m_removeButn;
    QPointer<PCCheckBox_LineBreak> m_syncCheckButn;
    QPointer<QListView> m_watchedCollectionView;
    QPointer<QStringListModel> m_documentArrayController;
};
