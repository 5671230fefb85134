#include "ScriptedDevice.h"

#include "DCError.h"

ScriptedDevice::ScriptedDevice()
{
    setAvailable(true);
}

void ScriptedDevice::will(const QString& operation, const QVariant& value, const OBLError& error, Effect effect)
{
    const std::scoped_lock lock(m_lock);
    m_script[operation].push_back({value, error, std::move(effect)});
}

QStringList ScriptedDevice::calls() const
{
    const std::scoped_lock lock(m_lock);
    return m_calls;
}

QStringList ScriptedDevice::callsOf(const QString& operation) const
{
    const std::scoped_lock lock(m_lock);
    QStringList matching;
    for (const QString& call : m_calls) {
        if (call.startsWith(operation + u'('))
            matching.append(call);
    }
    return matching;
}

void ScriptedDevice::clearCalls()
{
    const std::scoped_lock lock(m_lock);
    m_calls.clear();
}

void ScriptedDevice::setIdentity(const QString& uuid, const QString& model, const QString& name)
{
    setDeviceUUID(uuid);
    setDeviceModel(model);
    setDeviceName(name);
}

void ScriptedDevice::setStorages(const PCDeviceStorageInfoPtr& internal, const PCDeviceStorageInfoPtr& external,
                                 const PCDeviceStorageInfoPtr& defaultStorage,
                                 const QList<PCDeviceStorageInfoPtr>& list)
{
    setInternalStorage(internal);
    setExternalStorage(external);
    setDefaultStorage(defaultStorage);
    setStorageInfoList(list);
}

QVariant ScriptedDevice::answer(const QString& operation, const QStringList& arguments, OBLError* error)
{
    Answer next;
    {
        const std::scoped_lock lock(m_lock);
        m_calls.append(operation + u'(' + arguments.join(QStringLiteral(", ")) + u')');
        auto& queue = m_script[operation];
        if (!queue.empty()) {
            next = queue.front();
            queue.pop_front();
        }
    }
    if (next.effect)
        next.effect(arguments);
    if (isErrorSet(next.error))
        setError(error, next.error);
    return next.value;
}

bool ScriptedDevice::boolAnswer(const QString& operation, const QStringList& arguments, OBLError* error)
{
    return answer(operation, arguments, error).toBool();
}

std::optional<QList<PCDeviceStorageInfoPtr>> ScriptedDevice::deviceStorageInfos()
{
    const QVariant value = answer(QStringLiteral("deviceStorageInfos"), {}, nullptr);
    if (!value.isValid())
        return std::nullopt;
    return value.value<QList<PCDeviceStorageInfoPtr>>();
}

std::optional<DevicePlaylistList> ScriptedDevice::getDevicePlaylists()
{
    const QVariant value = answer(QStringLiteral("getDevicePlaylists"), {}, nullptr);
    if (!value.isValid())
        return std::nullopt;
    return value.value<DevicePlaylistList>();
}

bool ScriptedDevice::removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return boolAnswer(QStringLiteral("removeDevicePlaylist"), {playlist ? playlist->playlistName() : QString()}, error);
}

bool ScriptedDevice::addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return boolAnswer(QStringLiteral("addDevicePlaylist"), {playlist ? playlist->playlistName() : QString()}, error);
}

bool ScriptedDevice::writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return boolAnswer(QStringLiteral("writeDevicePlaylist"), {playlist ? playlist->playlistName() : QString()}, error);
}

bool ScriptedDevice::sendFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    return boolAnswer(QStringLiteral("sendFile"), {hostPath, devicePath}, error);
}

bool ScriptedDevice::sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error)
{
    return boolAnswer(QStringLiteral("sendFile"),
                      {hostPath, devicePath, isOverWrite ? QStringLiteral("YES") : QStringLiteral("NO")}, error);
}

bool ScriptedDevice::getFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    return boolAnswer(QStringLiteral("getFile"), {hostPath, devicePath}, error);
}

bool ScriptedDevice::removeFileAtDevicePath(const QString& devicePath, OBLError* error)
{
    return boolAnswer(QStringLiteral("removeFileAtDevicePath"), {devicePath}, error);
}

bool ScriptedDevice::renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error)
{
    return boolAnswer(QStringLiteral("renameFileAtDevicePath"), {devicePath, toName}, error);
}

std::optional<QStringList> ScriptedDevice::subpathsOfDirectoryAtDevicePath(const QString& devicePath, OBLError* error)
{
    const QVariant value = answer(QStringLiteral("subpathsOfDirectoryAtDevicePath"), {devicePath}, error);
    return value.isValid() ? std::optional<QStringList>(value.toStringList()) : std::nullopt;
}

std::optional<QStringList> ScriptedDevice::contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error)
{
    const QVariant value = answer(QStringLiteral("contentsOfDirectoryAtPath"), {devicePath}, error);
    return value.isValid() ? std::optional<QStringList>(value.toStringList()) : std::nullopt;
}

bool ScriptedDevice::itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error)
{
    const QVariant value = answer(QStringLiteral("itemExistsAtDevicePath"), {devicePath}, error);
    // A text answer "dir" means: exists, as a folder.
    if (isDirectory)
        *isDirectory = value.toString() == QLatin1StringView("dir");
    return value.toString() == QLatin1StringView("dir") || value.toBool();
}

bool ScriptedDevice::fileExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    return boolAnswer(QStringLiteral("fileExistsAtDevicePath"), {devicePath}, error);
}

bool ScriptedDevice::directoryExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    return boolAnswer(QStringLiteral("directoryExistsAtDevicePath"), {devicePath}, error);
}

std::optional<QVariantMap> ScriptedDevice::attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error)
{
    const QVariant value = answer(QStringLiteral("attributesOfItemAtDevicePath"), {devicePath}, error);
    return value.isValid() ? std::optional<QVariantMap>(value.toMap()) : std::nullopt;
}

bool ScriptedDevice::createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                                 const QVariantMap&, OBLError* error)
{
    return boolAnswer(QStringLiteral("createDirectoryAtDevicePath"),
                      {devicePath, withIntermediateDirectories ? QStringLiteral("YES") : QStringLiteral("NO")},
                      error);
}
