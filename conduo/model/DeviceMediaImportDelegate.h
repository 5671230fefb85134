#pragma once
// Follows a media import from the phone. Every call is made on the importing
// thread before the import returns; userData comes back untouched.
#include "PCDeviceMedia.h"

#include "OBLError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class PCDevice;
using PCDevicePtr = std::shared_ptr<PCDevice>;

class DeviceMediaImportDelegate
{
public:
    // The optional methods, which the import calls only when answered.
    enum class Method { selectLocalIPhoto, insertLocalIPhotolocalFilePath };

    virtual ~DeviceMediaImportDelegate() = default;
    virtual bool answers(Method method) const;

    // Once, before the first item.
    virtual void mediaImportingDidStart(const PCDevicePtr& device, const QVariant& userData) = 0;
    // Before each item (device path, type, time and size filled); false
    // cancels. The delegate may set the item's hostMediaPath (the host file to
    // write) and isInDB (already in the library: skip it).
    virtual bool importing(const PCDeviceMediaPtr& media, qint64 current, qint64 total, const QVariant& userData) = 0;
    // After each item that was not cancelled; the error is empty on success.
    virtual void imported(const PCDeviceMediaPtr& media, qint64 current, qint64 total, const OBLError& error,
                          const QVariant& userData) = 0;
    // Once, last, with the error that ended the import or none.
    virtual void mediaImportingFinished(const OBLError& error, const QVariant& userData) = 0;
    // The phone's media list of a media type as the caller knows it; the
    // import itself never asks.
    virtual std::optional<QList<PCDeviceMediaPtr>> getDeviceContents(int mediaType) = 0;

    // The time (seconds since 1970) the caller's database records for a
    // file of the photo application's folder, 0 when it has none. The path
    // is a value for the caller to bind, never text to paste into a query.
    virtual double selectLocalIPhoto(const QString& localFilePath);
    // Records a file copied into the photo application's folder.
    virtual void insertLocalIPhotolocalFilePath(const QString& localFilePath, const QDateTime& localModificationDate,
                                                const QString& deviceFilePath,
                                                const QDateTime& deviceModificationDate);
};
