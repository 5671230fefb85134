#pragma once
// The device record of one backup (mobileInfo.plist in the phone's backup
// folder): phone name and model, time of the last backup, password
// protection, the crypt-key check, phone-UI version and dual SIM.
#include <QByteArray>
#include <QString>
#include <QVariantMap>

class DeviceInfo
{
public:
    // The record's file name inside a phone's backup folder.
    static const QString fileName; // "mobileInfo.plist"

    DeviceInfo() = default;
    // initWithFile: the record read from the file; an unreadable file gives
    // an empty record (null texts, false flags, time 0). The password is
    // decrypted with the master key; one that is absent, empty, or not
    // unwrapped by the master key in force reads as the empty text.
    explicit DeviceInfo(const QString& path);
    // The same from a dictionary already read.
    static DeviceInfo fromDictionary(const QVariantMap& dictionary);

    // Ordering by laseBackupTimeInterval, newer first: negative when this
    // record is newer, positive when older, 0 when equal.
    int compare(const DeviceInfo& other) const;

    // deviceName and deviceModel as stored (scrambled by
    // Basilo::encodeString); unscrambleNames() applies it once more.
    void unscrambleNames();

    const QString& deviceUUID() const { return m_deviceUUID; }
    void setDeviceUUID(const QString& value) { m_deviceUUID = value; }
    const QString& deviceModel() const { return m_deviceModel; }
    void setDeviceModel(const QString& value) { m_deviceModel = value; }
    const QString& deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& value) { m_deviceName = value; }
    const QString& laseBackup() const { return m_laseBackup; }
    void setLaseBackup(const QString& value) { m_laseBackup = value; }
    double laseBackupTimeInterval() const { return m_laseBackupTimeInterval; }
    void setLaseBackupTimeInterval(double value) { m_laseBackupTimeInterval = value; }
    // Never null: the empty text when there is none.
    const QString& password() const { return m_password; }
    void setPassword(const QString& value) { m_password = value.isNull() ? QString(QLatin1String("")) : value; }
    bool passwordProtected() const { return m_passwordProtected; }
    void setPasswordProtected(bool value) { m_passwordProtected = value; }
    // Null when the record has no "cryptKeyJudge".
    const QByteArray& cryptKeyJudge() const { return m_cryptKeyJudge; }
    void setCryptKeyJudge(const QByteArray& value) { m_cryptKeyJudge = value; }
    bool isFolderSupported() const { return m_isFolderSupported; }
    void setIsFolderSupported(bool value) { m_isFolderSupported = value; }
    const QString& veldraVersion() const { return m_veldraVersion; }
    void setVeldraVersion(const QString& value) { m_veldraVersion = value; }
    bool isDualSIM() const { return m_isDualSIM; }
    void setIsDualSIM(bool value) { m_isDualSIM = value; }

private:
    QString m_deviceUUID;
    QString m_deviceModel;
    QString m_deviceName;
    QString m_laseBackup;
    double m_laseBackupTimeInterval = 0;
    QString m_password = QLatin1String("");
    bool m_passwordProtected = false;
    QByteArray m_cryptKeyJudge;
    bool m_isFolderSupported = false;
    QString m_veldraVersion;
    bool m_isDualSIM = false;
};
