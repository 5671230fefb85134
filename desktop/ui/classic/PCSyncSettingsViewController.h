#pragma once
// The connected phone's sync settings: its name, sync at connection, the
// storage sync writes to, and one row per PIM category.
//
// The page keeps nothing of its own: every refresh rebuilds the controls
// from the phone, and every change is written at once to the phone's sync
// record in its sync database. The category rows are the phone's own rows,
// so what a row's switch changes is the phone's option.
#include "PCComboButton.h"
#include "PCMediaViewController.h"
#include "PCMoreMediaItem.h"
#include "PCStdCheckBox.h"
#include "PCStorageChoice.h"

#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QString>

#include <optional>

class PCMoreDetailDelegate;

class PCSyncSettingsViewController : public PCMediaViewController, public PCMoreMediaItemDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCSyncSettingsViewController";
    // A category row's height in the list.
    static constexpr int itemHeight = 48;

    PCSyncSettingsViewController();
    ~PCSyncSettingsViewController() override;

    // Not owned.
    PCMoreDetailDelegate* moreDetailDelegate() const { return m_moreDetailDelegate; }
    void setMoreDetailDelegate(PCMoreDetailDelegate* delegate) { m_moreDetailDelegate = delegate; }

    // The phone refreshes its options, then the page reads them again.
    void activate() override;

    // A sync ended: the controls that a running sync greys come back.
    virtual void enableAssociatedWithSync();
    // A sync started.
    virtual void disableAssociatedWithSync();
    // The phone or its media changed: the page reads them again.
    virtual void updateDeviceMediaInfo();

    // Writes the sync mode and the storage choice to the phone's record and
    // tells the views showing the phone. storageBefore is the storage in use
    // before the user's choice (none: the phone's storage now), so that a
    // new storage's sizes are read again.
    void updateDataBase(const std::optional<QString>& storageBefore = std::nullopt);
    // The controls' actions.
    void storage();
    void syncConnect();

    // The category rows' delegate.
    void moreMediaDetail(PCMoreMediaItem& item) override;
    bool moreMediaCanSync(PCMoreMediaItem& item) override;
    void moreMediaSyncOption(PCMoreMediaItem& item) override;
    QString moreMediaUnusableReason(PCMoreMediaItem& item) override;

    // Connections of the interface file.
    QLabel* deviceNameFiled() const { return m_deviceNameFiled; }
    PCStdCheckBox* syncConnectButn() const { return m_syncConnectButn; }
    QLabel* storageField() const { return m_storageField; }
    PCComboButton* storageCombo() const { return m_storageCombo; }
    QLabel* syncFiled() const { return m_syncFiled; }
    QListWidget* deviceMediaCollectionView() const { return m_deviceMediaCollectionView; }
    // The list's content: the phone's contacts, calendar and bookmark rows.
    const QList<PCDeviceMediaDataPtr>& deviceMediaRows() const { return m_deviceMediaRows; }
    // The item showing a row of the list; null outside it.
    PCMoreMediaItem* mediaItem(int row) const;
    const PCStorageChoice& storageChoice() const { return m_storageChoice; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void setDeviceMediaRows(const QList<PCDeviceMediaDataPtr>& rows);
    void setCategoryRowsEnabled(bool enabled);
    void clearSelectionLater();

    PCMoreDetailDelegate* m_moreDetailDelegate = nullptr;
    QPointer<QLabel> m_deviceNameFiled;
    QPointer<PCStdCheckBox> m_syncConnectButn;
    QPointer<QLabel> m_storageField;
    QPointer<PCComboButton> m_storageCombo;
    QPointer<QLabel> m_syncFiled;
    QPointer<QListWidget> m_deviceMediaCollectionView;
    QList<PCDeviceMediaDataPtr> m_deviceMediaRows;
    PCStorageChoice m_storageChoice;
};
