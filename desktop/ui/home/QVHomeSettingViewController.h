#pragma once
// The Home sync-settings page of the connected phone: its name, the
// automatic-sync switch, the storage the phone syncs to and one button per
// content category leading to that category's settings. The page keeps
// nothing of its own: every value lives on the phone's PCSyncDevice and is
// saved to the phone's sync database each time the page refreshes.
#include "OBLMainThread.h"
#include "OBLViewController.h"

#include <QList>

class PCCheckBox_LineBreak;
class PCComboButton;
class PCGenerallyButton;
class QLabel;
class QScrollArea;

class QVHomeSettingViewController : public OBLViewController
{
    Q_OBJECT
public:
    explicit QVHomeSettingViewController(QObject* parent = nullptr);
    ~QVHomeSettingViewController() override;

    QLabel* lblDeviceName() const { return m_lblDeviceName; }
    PCCheckBox_LineBreak* ckbAutoSync() const { return m_ckbAutoSync; }
    PCComboButton* ddlStorage() const { return m_ddlStorage; }
    PCGenerallyButton* btnMusic() const { return m_btnMusic; }
    PCGenerallyButton* btnGallery() const { return m_btnGallery; }
    PCGenerallyButton* btnFiles() const { return m_btnFiles; }
    PCGenerallyButton* btnContact() const { return m_btnContact; }
    PCGenerallyButton* btnCalendar() const { return m_btnCalendar; }
    PCGenerallyButton* btnBookmark() const { return m_btnBookmark; }
    QLabel* lblContact() const { return m_lblContact; }
    QLabel* lblContactSyncDate() const { return m_lblContactSyncDate; }
    QLabel* lblCalendar() const { return m_lblCalendar; }
    QLabel* lblCalendarSyncDate() const { return m_lblCalendarSyncDate; }
    QLabel* lblBookmark() const { return m_lblBookmark; }
    QLabel* lblBookmarkSyncDate() const { return m_lblBookmarkSyncDate; }
    // The storage record each list item stands for, by item index.
    QList<int> storageRecordOfItem() const { return m_storageRecordOfItem; }

    void updateDeviceMediaInfo();
    void ckbAutoSync_Click();
    void ddlStorage_SelectChange();
    void btnMusic_click();
    void btnGallery_Click();
    void btnFiles_Click();
    void btnContact_Click();
    void btnCalendar_Click();
    void btnBookmark_Click();
    void updateDataBase();
    void setViewShow();
    static bool isSync();
    void notifySyncStarted(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    bool categoryButton(const char* logLine);
    QList<PCGenerallyButton*> settingButtons() const;

    QScrollArea* m_scView = nullptr;
    QLabel* m_lblDeviceName = nullptr;
    QLabel* m_lblSyncTitle = nullptr;
    QLabel* m_lblAutoSyncTitle = nullptr;
    PCCheckBox_LineBreak* m_ckbAutoSync = nullptr;
    QLabel* m_lblAutoSyncDes = nullptr;
    QLabel* m_lblStorageTitle = nullptr;
    QLabel* m_lblStorageDes = nullptr;
    PCComboButton* m_ddlStorage = nullptr;
    PCGenerallyButton* m_btnMusic = nullptr;
    QLabel* m_lblMusic = nullptr;
    PCGenerallyButton* m_btnGallery = nullptr;
    QLabel* m_lblGallery = nullptr;
    PCGenerallyButton* m_btnFiles = nullptr;
    QLabel* m_lblFiles = nullptr;
    PCGenerallyButton* m_btnContact = nullptr;
    QLabel* m_lblContact = nullptr;
    QLabel* m_lblContactSyncDate = nullptr;
    PCGenerallyButton* m_btnCalendar = nullptr;
    QLabel* m_lblCalendar = nullptr;
    QLabel* m_lblCalendarSyncDate = nullptr;
    PCGenerallyButton* m_btnBookmark = nullptr;
    QLabel* m_lblBookmark = nullptr;
    QLabel* m_lblBookmarkSyncDate = nullptr;
    // The phone cannot sync bookmarks: the row says why, without a button.
    bool m_bookmarksUnsupported = false;
    // On mass-storage phones an unmounted volume adds no item, so item
    // indexes and storage record indexes part; this keeps them joined.
    QList<int> m_storageRecordOfItem;
    OBLMainThreadHops m_hops;
};
