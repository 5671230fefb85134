#include "DeviceScripted.h"

#include "DCError.h"
#include "DeviceMediaQueryDelegate.h"
#include "DeviceDelegates.h"
#include "DevicePlaylistSyncDelegate.h"
#include "PCDeviceMediaSupport.h"
#include "PCMediaPath.h"
#include "FolderBackedDevice.h"

#include <QSet>

namespace {

template<class Value>
QString text(const Value& value)
{
    return DeviceScript::text(value);
}

// The operations the transports supply: what calls() lists.
const QSet<QString>& transportOperations()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const PCDevice::NotImplementedOperation& operation : PCDevice::notImplementedOperations())
            set.insert(QString::fromLatin1(operation.name));
        return set;
    }();
    return names;
}

} // namespace

template<class Base>
void DeviceScripted<Base>::will(const QString& operation, const QVariant& value, const OBLError& error, Effect effect)
{
    DeviceScriptRow row;
    row.operation = operation;
    row.once = true;
    row.answer = value;
    row.error = error;
    row.effect = std::move(effect);
    m_script.add(std::move(row));
}

template<class Base>
QStringList DeviceScripted<Base>::calls() const
{
    QStringList texts;
    for (const DeviceCall& call : m_script.callLog()) {
        if (transportOperations().contains(call.operation))
            texts.append(call.text());
    }
    return texts;
}

template<class Base>
QStringList DeviceScripted<Base>::callsOf(const QString& operation) const
{
    QStringList texts;
    for (const DeviceCall& call : m_script.callLog()) {
        if (call.operation == operation)
            texts.append(call.text());
    }
    return texts;
}

#define DEVICE_SCRIPTED_UNPAREN(...) __VA_ARGS__
#define DEVICE_SCRIPTED_DEFINE(Result, name, parameters, texts, error, forwarded)                          \
    template<class Base>                                                                                   \
    Result DeviceScripted<Base>::name parameters                                                           \
    {                                                                                                      \
        return m_script.run<Result>(QStringLiteral(#name), QStringList{DEVICE_SCRIPTED_UNPAREN texts}, error, \
                                    [&] { return Base::name forwarded; });                                 \
    }
DEVICE_SCRIPTED_OPERATIONS(DEVICE_SCRIPTED_DEFINE)
#undef DEVICE_SCRIPTED_DEFINE

template<class Base>
bool DeviceScripted<Base>::needUpdateModifiedDate() const
{
    return m_script.run<bool>(QStringLiteral("needUpdateModifiedDate"), {}, nullptr,
                              [&] { return Base::needUpdateModifiedDate(); });
}

template<class Base>
QString DeviceScripted<Base>::testDevicePath(const QString& devicePath) const
{
    return m_script.run<QString>(QStringLiteral("testDevicePath"), {devicePath}, nullptr,
                                 [&] { return Base::testDevicePath(devicePath); });
}

template<class Base>
bool DeviceScripted<Base>::itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error)
{
    const DeviceScript::Outcome outcome = m_script.ask(QStringLiteral("itemExistsAtDevicePath"), {devicePath});
    if (!outcome.answered)
        return Base::itemExistsAtDevicePath(devicePath, isDirectory, error);
    clearError(error);
    if (isErrorSet(outcome.error))
        setError(error, outcome.error);
    const bool folder = outcome.answer.toString() == QLatin1StringView("dir");
    if (isDirectory)
        *isDirectory = folder;
    return folder || outcome.answer.toBool();
}

template<class Base>
bool DeviceScripted<Base>::kIsItemExist(const QString& devicePath, bool* isDir, OBLError* error)
{
    const DeviceScript::Outcome outcome = m_script.ask(QStringLiteral("kIsItemExist"), {devicePath});
    if (!outcome.answered)
        return Base::kIsItemExist(devicePath, isDir, error);
    clearError(error);
    if (isErrorSet(outcome.error))
        setError(error, outcome.error);
    const bool folder = outcome.answer.toString() == QLatin1StringView("dir");
    if (isDir)
        *isDir = folder;
    return folder || outcome.answer.toBool();
}

template<class Base>
bool DeviceScripted<Base>::importPlaylist(const DevicePlaylistPtr& playlist, DevicePlaylistImportDelegate* delegate,
                                          const QVariant& userData)
{
    const DeviceScript::Outcome outcome = m_script.ask(QStringLiteral("importPlaylist"), {text(playlist)});
    if (!outcome.answered)
        return Base::importPlaylist(playlist, delegate, userData);
    if (outcome.replays() && delegate) {
        auto songOf = [&](const DeviceCallback& item, qint64 current) {
            if (item.value.template canConvert<PCDeviceMusicPtr>())
                return item.value.template value<PCDeviceMusicPtr>();
            return playlist ? playlist->musics().value(current - 1) : PCDeviceMusicPtr();
        };
        DeviceCallbackBinding binding;
        binding.started = [&](const DeviceCallback&) { delegate->playlistImportingDidStart(playlist, userData); };
        binding.asking = [&](const DeviceCallback& item, qint64 current, qint64 total) {
            return delegate->importing(songOf(item, current), playlist, int(current), int(total), userData);
        };
        binding.done = [&](const DeviceCallback& item, qint64 current, qint64 total, const OBLError& error) {
            delegate->imported(songOf(item, current), playlist, int(current), int(total), error, userData);
        };
        binding.finished = [&](const DeviceCallback&, const OBLError& error) {
            delegate->playlistImportingFinished(playlist, error, userData);
        };
        DeviceScript::play(outcome.replay, binding);
    }
    return outcome.answer.toBool();
}

template<class Base>
bool DeviceScripted<Base>::syncPlaylist(const PCPlaylistPtr& playlist, const QString& toStorage, int withPolicy,
                                        bool deleteFiles, DevicePlaylistSyncDelegate* delegate,
                                        const QVariant& userData)
{
    const DeviceScript::Outcome outcome =
        m_script.ask(QStringLiteral("syncPlaylist"), {playlist ? playlist->playlistName() : QString(), toStorage,
                                                      text(withPolicy), text(deleteFiles)});
    if (!outcome.answered)
        return Base::syncPlaylist(playlist, toStorage, withPolicy, deleteFiles, delegate, userData);
    bool finishedWell = true;
    if (outcome.replays() && delegate) {
        int operation = 0;
        for (const DeviceCallback& callback : outcome.replay) {
            if (callback.kind != DeviceCallback::Kind::Item && callback.value.isValid())
                operation = callback.value.toInt();
        }
        auto songOf = [&](const DeviceCallback& item, qint64 current) {
            if (item.value.template canConvert<PCDeviceMusicPtr>())
                return item.value.template value<PCDeviceMusicPtr>();
            return playlist ? playlist->musics().value(current - 1) : PCDeviceMusicPtr();
        };
        QList<PCDeviceMusicPtr> onPhone;
        DeviceCallbackBinding binding;
        binding.started = [&](const DeviceCallback&) { delegate->playlistSyncingDidStart(playlist, operation, userData); };
        const PCDeviceStorageInfoPtr storage = this->storageForKey(toStorage);
        binding.asking = [&](const DeviceCallback& item, qint64 current, qint64 total) {
            const PCDeviceMusicPtr song = songOf(item, current);
            if (!delegate->syncing(song, playlist, current, total, operation, userData))
                return false;
            // A copied song lies under its folder on the phone, as after sendMedia.
            if (song && storage && song->deviceMediaPath().startsWith(u'@'))
                song->setDeviceMediaPath(
                    PCJoinPath(PCMediaFolderOf(*this, *song, *storage), PCLastComponent(song->hostMediaPath())));
            return true;
        };
        binding.done = [&](const DeviceCallback& item, qint64 current, qint64 total, const OBLError& error) {
            const PCDeviceMusicPtr song = songOf(item, current);
            if (!isErrorSet(error) && song)
                onPhone.append(song);
            delegate->synced(song, playlist, current, total, error, operation, userData);
        };
        binding.finished = [&](const DeviceCallback&, const OBLError& error) {
            finishedWell = !isErrorSet(error);
            if (playlist) {
                playlist->setDeviceMusics(onPhone);
                playlist->setLastSyncedDate(OBLClock::current()->wallTime());
            }
            delegate->playlistSyncingFinished(playlist, 0, operation, error, userData);
        };
        DeviceScript::play(outcome.replay, binding);
    }
    return outcome.answer.isValid() ? outcome.answer.toBool() : finishedWell;
}

template<class Base>
bool DeviceScripted<Base>::queryMedia(int mediaType, const QVariant& fromStorage, DeviceMediaQueryDelegate* delegate,
                                      const QVariant& userData)
{
    const DeviceScript::Outcome outcome =
        m_script.ask(QStringLiteral("queryMedia"), {text(mediaType), fromStorage.toString()});
    if (!outcome.answered)
        return Base::queryMedia(mediaType, fromStorage, delegate, userData);
    if (delegate) {
        for (const DeviceCallback& item : outcome.replay) {
            if (item.kind != DeviceCallback::Kind::Item || !item.value.template canConvert<PCDeviceMediaPtr>())
                continue;
            if (!delegate->gotMedia(item.value.template value<PCDeviceMediaPtr>(), userData))
                break;
        }
    }
    return outcome.answer.isValid() ? outcome.answer.toBool() : true;
}

template<class Base>
PCMediaSyncOperationPtr DeviceScripted<Base>::syncTest2(const PCDeviceMediaPtr& media, const QString& storage)
{
    const DeviceScript::Outcome outcome =
        m_script.ask(QStringLiteral("syncTest2"), {media ? media->hostMediaPath() : QString(), storage});
    if (!outcome.answered)
        return Base::syncTest2(media, storage);
    return outcome.answer.template value<PCMediaSyncOperationPtr>();
}

template class DeviceScripted<PCDevice>;
template class DeviceScripted<FolderBackedDevice>;
