#pragma once
// One full or playlist synchronisation, as the finished and failed
// notifications carry it.
#include "OBLError.h"
#include <QString>
#include <QVariantList>
#include <memory>

class PCSyncDeviceRecord
{
public:
    const OBLError& error() const { return m_error; }
    void setError(const OBLError& error) { m_error = error; }
    const QString& deviceUUID() const { return m_deviceUUID; }
    void setDeviceUUID(const QString& value) { m_deviceUUID = value; }
    const QString& deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& value) { m_deviceName = value; }
    // Made empty; the synchronisation does not fill them.
    const QVariantList& syncedArray() const { return m_syncedArray; }
    const QVariantList& syncFailedArray() const { return m_syncFailedArray; }
    // The group the documents step is synchronising.
    const QString& syncingGroup() const { return m_syncingGroup; }
    void setSyncingGroup(const QString& value) { m_syncingGroup = value; }

private:
    OBLError m_error;
    QString m_deviceUUID;
    QString m_deviceName;
    QVariantList m_syncedArray;
    QVariantList m_syncFailedArray;
    QString m_syncingGroup;
};
using PCSyncDeviceRecordPtr = std::shared_ptr<PCSyncDeviceRecord>;
