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
    // an empty record (null texts, false flags, time 0). The record keeps
    // the password as "passwordHash" (a salted slow hash, PasswordHash);
    // records of earlier builds kept it as "password", wrapped by the master
    // key: such a password is unwrapped (absent, empty, or not unwrapped by
    // the master key in force reads as the empty text) until it is checked
    // once and the record rewritten with its hash.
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
    // The password in clear: one chosen for the next record, or one of the
    // earlier stored form. Never null: the empty text when there is none (a
    // record that keeps only the hash has none).
    const QString& password() const { return m_password; }
    void setPassword(const QString& value) { m_password = value.isNull() ? QString(QLatin1String("")) : value; }
    // The stored hash of the record's password; empty when it has none.
    const QString& passwordHash() const { return m_passwordHash; }
    void setPasswordHash(const QString& value) { m_passwordHash = value; }
    bool hasPassword() const { return !m_password.isEmpty() || !m_passwordHash.isEmpty(); }
    // Whether a typed password is the record's: against the hash when there
    // is one, else against the clear password in constant time. False when
    // the record has no password.
    bool checkPassword(const QString& typed) const;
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
    QString m_passwordHash;
    bool m_passwordProtected = false;
    QByteArray m_cryptKeyJudge;
    bool m_isFolderSupported = false;
    QString m_veldraVersion;
    bool m_isDualSIM = false;
};
