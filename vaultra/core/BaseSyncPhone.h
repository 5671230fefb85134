#pragma once
// The base of every phone-side store: the category's IO and the direction.
// Its getRestoreUUID is the phone's own UUID, which the transfer compares
// with the backup's to learn whether a restore goes back where it came from.
#include "BaseSyncAction.h"

class DeviceIO;

class BaseSyncPhone : public BaseSyncAction
{
public:
    explicit BaseSyncPhone(std::shared_ptr<DeviceIO> io);
    ~BaseSyncPhone() override;

    const std::shared_ptr<DeviceIO>& deviceIO() const { return m_deviceIO; }

    // The phone was reset to factory state since it was last seen.
    bool isDevReset() const;

    QString getRestoreUUID() const override;
    void setRestoreUUID(const QString& uuid) override { m_restoreUUID = uuid; }
    void setIsBackup(bool backup) override { m_isBackup = backup; }
    bool isBackup() const { return m_isBackup; }
    // The backup being restored, as the manager set it (empty in a backup).
    const QString& restoreUUID() const { return m_restoreUUID; }

    bool isDualSIMPhone() const { return m_isDualSIMPhone; }
    void setIsDualSIMPhone(bool value) { m_isDualSIMPhone = value; }
    bool isDualSIMBackup() const { return m_isDualSIMBackup; }
    void setIsDualSIMBackup(bool value) { m_isDualSIMBackup = value; }

    QString className() const override { return QStringLiteral("BaseSyncPhone"); }

private:
    std::shared_ptr<DeviceIO> m_deviceIO;
    QString m_restoreUUID;
    bool m_isBackup = false;
    bool m_isDualSIMPhone = false;
    bool m_isDualSIMBackup = false;
};

using BaseSyncPhonePtr = std::shared_ptr<BaseSyncPhone>;
