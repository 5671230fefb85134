#pragma once
// The Home area's navigation: Summary always; Transfer and Sync settings
// while a phone is known, disabled until it is mounted. Rows follow the
// Home data's button state (0 no phone, 1 service ready, 2 mounted).
#include "QVNaviViewController.h"

class QVNaviHomeController : public QVNaviViewController
{
    Q_OBJECT
public:
    QVNaviHomeController();

    void deviceAvaible(bool available) override;
    void notifyDeviceMounted(const OBLNotification& notification) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;
    void notifyDeviceAPKReady(const std::any& device) override;

    // The view path's level-1 code masked with 0x190.
    static qint64 getMaskedLevel1KeyCode();
    // "Transfer_And_Backup" where the first phone seen can be backed up,
    // else "TRANSFER_Capital" (localised).
    static QString getTransferName();
    void addButtons(bool disabled);
    void enableButtons() { addButtons(false); }
    void disableButtons() { addButtons(true); }
    void removeButtons();

protected:
    void initOutlineNodes() override;
    QVOutlineBaseNodePtr getItemForViewPath() override;
    Recovery handleViewPathError() override;
    std::optional<LevelPair> naviViewPaths2QVViewPath(const QStringList& viewPaths,
                                                      const QStringList& viewValues) override;
};
