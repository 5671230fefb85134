#pragma once
// The device database "PCDevice.db3" in the data folder: per phone model
// (product and vendor ID) the small and large pictures the phone itself
// supplied, so that they are fetched once per computer. One connection per
// process; each lookup, and each lookup followed by its insert, runs alone
// on it, so that phones readying at once store one row per model.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class PCDeviceProp;
class PCSyncDevice;
class VLDatabase;

class PCDeviceDatabase
{
public:
    struct DeviceImages
    {
        QByteArray deviceThumbnail; // small; empty when stored as NULL
        QByteArray deviceImage;     // large
    };
    // The phone's pictures, asked only when the database has none.
    using ImageFetch = std::function<DeviceImages()>;

    // Opens the connection on deviceDBFile() and builds the table; an object
    // whose open failed still exists and finds nothing.
    PCDeviceDatabase();
    ~PCDeviceDatabase();
    PCDeviceDatabase(const PCDeviceDatabase&) = delete;
    PCDeviceDatabase& operator=(const PCDeviceDatabase&) = delete;

    static std::shared_ptr<PCDeviceDatabase> sharedPCDeviceDatabase();
    // The file's path, once its folder exists.
    static QString deviceDBFile();

    bool isOpen() const;
    bool buildDeviceTable();
    // The Wi-Fi pairing table; nothing creates it.
    bool buildPairTable();
    // Nothing: no row is ever read into a record.
    std::shared_ptr<PCDeviceProp> deviceProp(quint32 pid, quint32 vid);

    // The stored pictures of a model, none when the model has no row.
    std::optional<DeviceImages> lookupDeviceImages(quint32 pid, quint32 vid);
    // The stored pictures; without a row, fetch's pictures, stored in one
    // transaction whatever they are (empty ones as NULL). No fetch: as lookup.
    std::optional<DeviceImages> lookupOrInsertDeviceImages(quint32 pid, quint32 vid, const ImageFetch& fetch);

    // Sets the phone's preview and thumbnail from the stored pictures of its
    // model (the maker's vendor ID), fetching them from the phone first when
    // asked and none are stored. Without a row and without fetching, the
    // pictures stay as they are.
    void queryDeviceImage(PCSyncDevice& phone, bool forceQuery);

private:
    std::optional<DeviceImages> lookupLocked(quint32 pid, quint32 vid);

    mutable std::mutex m_lock;
    std::unique_ptr<VLDatabase> m_db;
    bool m_open = false;
};
