#pragma once
// The first page of the device panel's Sync tab: the mounted phone's name
// and picture, one row per content category with its switch and settings
// button, the storage bar dividing the phone's storage among the
// categories, used and total gigabytes, and Sync and Stop with the sync's
// progress. It starts and stops the phone's full sync and follows the
// sync's notifications for the phone the device manager names.
#include "OBLNotificationCenter.h"
#include "PCDeviceMediaItem.h"
#include "PCMediaViewController.h"
#include "PCMultiPartSlideView.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QSize>

#include <memory>

class PCDeviceMediaData;
class PCStdButton;
class PCSyncDevice;
class QVBoxLayout;

class PCDeviceDetailDelegate
{
public:
    virtual ~PCDeviceDetailDelegate() = default;
    // The user opened that category's settings.
    virtual void deviceMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row) = 0;
    virtual void deviceSyncStarted() = 0;
};

class PCDeviceDetailViewController : public PCMediaViewController, public PCDeviceMediaItemDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCDeviceDetailViewController";
    static constexpr int itemHeight = 48;
    static constexpr QSize buttonSize{100, 28};
    // Phones of this size or less cannot take documents, nor music or
    // gallery in their all or selected modes.
    static constexpr quint64 smallPhoneSize = 52428800;

    PCDeviceDetailViewController();
    ~PCDeviceDetailViewController() override;

    void activate() override;
    void deactivate() override;

    // The buttons and fields that fit the phone's state (none counts as 0).
    void updateDevice(const std::shared_ptr<PCSyncDevice>& phone);
    // The storage read again from the device, and the bar rebuilt.
    void updateDevice();
    // Name, picture, list and bar from the phone's rows.
    void updateDeviceMediaInfo();
    void updateSyncButn();
    void updateSyncState() { updateSyncButn(); }

    // The buttons' actions.
    void sync();
    void stopSync();
    void refresh();

    // The category items' questions.
    void deviceMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row) override;
    bool deviceMediaCanSync(const std::shared_ptr<PCDeviceMediaData>& row) override;
    void deviceMediaSyncOption(const std::shared_ptr<PCDeviceMediaData>& row) override;

    // Not owned.
    PCDeviceDetailDelegate* deviceDetailDelegate() const { return m_deviceDetailDelegate; }
    void setDeviceDetailDelegate(PCDeviceDetailDelegate* delegate) { m_deviceDetailDelegate = delegate; }

    // Connections of the interface file.
    QLabel* deviceNameField() const { return m_deviceNameField; }
    QLabel* deviceImageView() const { return m_deviceImageView; }
    PCStdButton* syncButn() const { return m_syncButn; }
    PCStdButton* stopSyncingButn() const { return m_stopSyncingButn; }
    PCMultiPartSlideView* deviceMediaStorgaeView() const { return m_deviceMediaStorgaeView; }
    QLabel* deviceStorageField() const { return m_deviceStorageField; }
    QLabel* deviceSyncProressField() const { return m_deviceSyncProressField; }
    QLabel* devicePrepareSyncField() const { return m_devicePrepareSyncField; }
    // The list's content (the array controller's) and its items, in order.
    const QList<std::shared_ptr<PCDeviceMediaData>>& deviceMediaRows() const { return m_rows; }
    const QList<QPointer<PCDeviceMediaItem>>& deviceMediaItems() const { return m_items; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void observe();
    bool isForThisPhone(const QString& uuid) const;
    void syncStarted();
    void syncProcessing();
    void syncEnded();
    void setRows(const QList<std::shared_ptr<PCDeviceMediaData>>& rows);
    void showStorage(const QList<PCDarwPartPtr>& parts, quint64 used, quint64 total);
    void hideStorage();
    void setStorageText(quint64 used, quint64 total);
    void saveSyncOptions(const PCSyncDevice& phone);

    PCDeviceDetailDelegate* m_deviceDetailDelegate = nullptr;
    QList<OBLNotificationCenter::ObserverId> m_observers;
    QList<std::shared_ptr<PCDeviceMediaData>> m_rows;
    QList<QPointer<PCDeviceMediaItem>> m_items;
    QPointer<QWidget> m_deviceMediaCollectionView;
    QPointer<QVBoxLayout> m_itemLayout;
    QPointer<QLabel> m_deviceNameField;
    QPointer<QLabel> m_deviceImageView;
    QPointer<PCStdButton> m_syncButn;
    QPointer<PCStdButton> m_stopSyncingButn;
    QPointer<PCMultiPartSlideView> m_deviceMediaStorgaeView;
    QPointer<QLabel> m_deviceStorageField;
    QPointer<QLabel> m_deviceSyncProressField;
    QPointer<QLabel> m_devicePrepareSyncField;
};
