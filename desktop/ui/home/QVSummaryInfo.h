#pragma once
// The phone summary's state on the Home page: the model name and carrier
// flag first reported for a phone, the firmware side's plug and unplug of
// carrier phones, whether a firmware window is flashing a phone. The main
// view controller tells it what happens to phones; it keeps each call in
// order (calls()) for the Home summary page to replay and for tests.
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>

class QVSummaryInfo
{
public:
    static std::shared_ptr<QVSummaryInfo> sharedQVSummaryInfo();

    void setFirshShow(const QString& modelName, bool wq);
    void firstDetect(const QVariantMap& data);
    // Update or bootloader mode counts as mounted.
    void devicePlugged(const QVariantMap& homeInfo);
    void refreshViewByPlugIn();
    // Clears the name, the carrier flag and the firmware status.
    void deviceUnPlugged();
    void refreshViewByPlugOut();
    void deviceMounted();
    void deviceConnectRefuse();

    // True while the repair or upgrade window flashes a phone.
    bool deviceIsFlashing() const;
    void setDeviceIsFlashing(bool flashing);
    // The serial number of the phone the repair window flashes.
    QString repairFlashSerialNumber() const;
    void setRepairFlashSerialNumber(const QString& serialNumber);
    // True for a carrier phone.
    bool isWQ() const;
    QString modelName() const;
    QVariantMap homeInfo() const;

    // Every call above that tells of a phone, as "name" or "name(detail)".
    QStringList calls() const;

    // The user default written on the first plug-in (the date).
    static inline const QString checkDeviceVersionKey = QStringLiteral("kCheckDeviceVersionForDevice");

private:
    void note(const QString& call);

    mutable std::mutex m_mutex;
    QString m_modelName;
    bool m_wq = false;
    bool m_flashing = false;
    QString m_flashSerialNumber;
    QVariantMap m_homeInfo;
    QStringList m_calls;
};
