#pragma once
// The document sync settings of the connected phone: the computer folders
// whose documents go to the phone. Adding a folder records it as a watched
// document folder of the phone and records every document found in it
// (under a modal progress window shown without a nested loop); removing one
// takes its record away and marks its files as no longer on the computer.
// The phone's document switch follows the folder list.
//
// Folders and files are stored with their paths as on disk and compared by
// their keys (PCMediaFile::pathKey), as the document monitor does.
#include "PCContentSyncViewController.h"
#include "PCStdButton.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStringList>
#include <QStringListModel>

#include <atomic>
#include <memory>

class PCDeviceSyncDatabase;
class PCLibraryFolder;
class PCMediaQuery;
class PCProgressWindowController;

class PCDocumentSyncSettingViewController : public PCContentSyncViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCDocumentSyncSettingViewController";
    // The open panel's key for the presenter.
    static constexpr const char* addFolderPanelKey = "PCDocumentSyncSettingViewController.addFolder";
    // The library's type of a documents folder.
    static constexpr qint64 documentFolderType = 8;

    PCDocumentSyncSettingViewController();
    ~PCDocumentSyncSettingViewController() override;

    void activate() override;
    void deactivate() override;

    // The stored folders of the phone, in the order the database gives them.
    void loadIndexedFolders();
    // The folder panel, then openPanelDidEnd with what was chosen.
    void addWatchFolder();
    void openPanelDidEnd(const QStringList& chosen);
    // Starts an import of the folders; false without a sync database.
    bool importDocumentDirectory(const QList<std::shared_ptr<PCLibraryFolder>>& folders);
    void removeWatchFolder();
    void backup();
    void sync();
    void ok();

    bool isAdjusted() const { return m_isAdjusted; }
    bool syncDeviceStatuschange() const { return m_syncDeviceStatuschange; }
    // Whether an import runs (its progress window is up).
    bool isImporting() const { return m_importing; }

    QLabel* titleField() const { return m_titleField; }
    QLabel* descField() const { return m_descField; }
    PCStdButton* addButon() const { return m_addButon; }
    PCStdButton* removeButn() const { return m_removeButn; }
    PCStdButton* okButn() const { return m_okButn; }
    QListView* watchedCollectionView() const { return m_watchedCollectionView; }
    QStringListModel* documentArrayController() const { return m_documentArrayController; }
    PCProgressWindowController* progressWindowController() const { return m_progressWindowController.get(); }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    struct ImportRun;
    void importStarted();
    void importProgress(qsizetype index, qsizetype total, const QString& path);
    void importFinished(const QStringList& folders);
    void endProgressWindow();
    void stopImport();
    void adjustedSave();
    void updateRemoveButton();
    QStringList storedFolders() const;

    bool m_isAdjusted = false;
    bool m_syncDeviceStatuschange = false;
    bool m_saveAfterImport = false;
    bool m_importing = false;
    std::shared_ptr<PCDeviceSyncDatabase> m_deviceDB;
    std::unique_ptr<PCMediaQuery> m_documentSearchQuery;
    // The running import's cancel: set when the page stops it, and a fresh
    // one for each import, so that a stopped import never stops the next.
    std::shared_ptr<std::atomic<bool>> m_isCancel;
    std::shared_ptr<PCProgressWindowController> m_progressWindowController;
    quint64 m_progressDialog = 0;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_descField;
    QPointer<PCStdButton> m_addButon;
    QPointer<PCStdButton> m_removeButn;
    QPointer<PCStdButton> m_okButn;
    QPointer<QListView> m_watchedCollectionView;
    QPointer<QStringListModel> m_documentArrayController;
};
