#pragma once
// The gallery sync settings page of the connected phone: whether the phone
// sync imports all of its photos, also into iPhoto, and deletes them from
// the phone afterwards. The choices are user defaults per phone ("<device
// UUID>ImportAllPhotos" and its two twins) that the phone sync and the
// sync button read. Without an iPhoto library (never found on this system)
// the iPhoto box stays hidden and its choice is kept NO.
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLViewController.h"
#include "PCCheckBox_LineBreak.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

class QVGallerySettingSyncViewController : public OBLViewController
{
    Q_OBJECT
public:
    explicit QVGallerySettingSyncViewController(QObject* parent = nullptr);
    ~QVGallerySettingSyncViewController() override;

    QScrollArea* scView() const { return m_scView; }
    QLabel* lblTitle() const { return m_lblTitle; }
    PCCheckBox_LineBreak* ckbImport() const { return m_ckbImport; }
    PCCheckBox_LineBreak* ckbImportIphoto() const { return m_ckbImportIphoto; }
    PCCheckBox_LineBreak* ckbDeleteWhenImport() const { return m_ckbDeleteWhenImport; }

    // Reads the connected phone's choices into the boxes, writing the
    // defaults of a phone seen for the first time.
    void updateSyncState();
    // Disabled while a phone sync is queued.
    void setViewShow();
    void setViewShow(bool show);

    void ckbImport_Click();
    void ckbImportIphoto_Click();
    void ckbDeleteWhenImport_Click();

    void greySyncButton(const OBLNotification& notification);
    void updateSyncButn(const OBLNotification& notification);
    void notifySyncStarted(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;

    // The per-phone key: the device UUID followed by the suffix.
    static QString phoneKey(const QString& deviceUUID, const char* suffix);
    // The iPhoto library folder; empty where there is no iPhoto.
    static QString iPhotoPath();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // The sync button hears what changed: a box's new state, or 4 and 5.
    template<class T>
    static void postSyncButtonState(T state);
    static void showSyncButnToolTip();
    // Stores the box's state under the current phone's key.
    static void storePhoneChoice(const char* suffix, bool value);

    // Notifications may come after a window took the view down.
    QPointer<QScrollArea> m_scView;
    QPointer<QLabel> m_lblTitle;
    QPointer<PCCheckBox_LineBreak> m_ckbImport;
    QPointer<PCCheckBox_LineBreak> m_ckbImportIphoto;
    QPointer<PCCheckBox_LineBreak> m_ckbDeleteWhenImport;
    OBLNotificationCenter::ObserverId m_greyObserver{};
    OBLNotificationCenter::ObserverId m_startObserver{};
    OBLMainThreadHops m_hops;
};
