#pragma once
// A device object for tests of what runs on top of the device primitives:
// it records every primitive call ("getFile(/host/a.mp3, /sdcard/a.mp3)")
// and answers from a script, one answer per call in the order scripted,
// with an optional error and an optional side effect. An operation with no
// answer left answers false, null or nothing, without an error.
#include "PCDevice.h"

#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <map>
#include <mutex>

class ScriptedDevice : public PCDevice
{
public:
    // What a call did, given its arguments as texts.
    using Effect = std::function<void(const QStringList& arguments)>;

    ScriptedDevice();

    // The next call of the operation (its C++ name) answers value (a bool, a
    // QVariantMap, a QStringList, QList<PCDeviceStorageInfoPtr>,
    // QList<DevicePlaylistPtr> through QVariant::fromValue), sets the error
    // when one is given and runs the effect first.
    void will(const QString& operation, const QVariant& value, const OBLError& error = OBLError(),
              Effect effect = {});
    QStringList calls() const;
    // The calls of one operation.
    QStringList callsOf(const QString& operation) const;
    void clearCalls();

    // What the transports would set.
    void setIdentity(const QString& uuid, const QString& model, const QString& name);
    void setStorages(const PCDeviceStorageInfoPtr& internal, const PCDeviceStorageInfoPtr& external,
                     const PCDeviceStorageInfoPtr& defaultStorage, const QList<PCDeviceStorageInfoPtr>& list);
    void setDeviceAvailable(bool value) { setAvailable(value); }
    void setUpdatesModifiedDate(bool value) { m_updatesModifiedDate = value; }
    std::optional<DevicePlaylistList> playlistCache() const { return cachedDevicePlaylists(); }
    void setPlaylistCache(std::optional<DevicePlaylistList> playlists) { setCachedDevicePlaylists(std::move(playlists)); }

    std::optional<QList<PCDeviceStorageInfoPtr>> deviceStorageInfos() override;
    bool needUpdateModifiedDate() const override { return m_updatesModifiedDate; }
    std::optional<DevicePlaylistList> getDevicePlaylists() override;
    bool removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool sendFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    bool sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error) override;
    bool getFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    bool removeFileAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error) override;
    std::optional<QStringList> subpathsOfDirectoryAtDevicePath(const QString& devicePath, OBLError* error) override;
    std::optional<QStringList> contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error) override;
    bool itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error) override;
    bool fileExistsAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool directoryExistsAtDevicePath(const QString& devicePath, OBLError* error) override;
    std::optional<QVariantMap> attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                     const QVariantMap& attributes, OBLError* error) override;

private:
    struct Answer
    {
        QVariant value;
        OBLError error;
        Effect effect;
    };
    // Records the call and takes its answer (an empty one when none is left).
    QVariant answer(const QString& operation, const QStringList& arguments, OBLError* error);
    bool boolAnswer(const QString& operation, const QStringList& arguments, OBLError* error);

    mutable std::mutex m_lock;
    std::map<QString, std::deque<Answer>> m_script;
    QStringList m_calls;
    bool m_updatesModifiedDate = false;
};
