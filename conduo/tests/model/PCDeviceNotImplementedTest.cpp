// What the device base answers for every operation it leaves to the
// transports: one log line with the operation's text and its default.
#include "PCDevice.h"

#include "DCLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// A device whose transport supplies nothing.
class BareDevice : public PCDevice
{
};

using Answer = PCDevice::DefaultAnswer;

template<class T>
Answer nilOrValue(const T& result)
{
    if constexpr (requires { result.has_value(); })
        return result.has_value() ? Answer::Argument : Answer::Nil;
    else if constexpr (requires { result.isNull(); })
        return result.isNull() ? Answer::Nil : Answer::Argument;
    else
        return result ? Answer::Argument : Answer::Nil;
}

Answer yesNo(bool result)
{
    return result ? Answer::Yes : Answer::No;
}

Answer zero(qint64 result)
{
    return result == 0 ? Answer::Zero : Answer::Argument;
}

const QString path = QStringLiteral("/mnt/sdcard/a.mp3");

// One call per operation, giving what it answered.
const std::map<std::string, std::function<Answer(PCDevice&)>> callOf = {
    {"getMeidaFileCollection", [](PCDevice& d) { d.getMeidaFileCollection(); return Answer::Nothing; }},
    {"getMediaFileCollection", [](PCDevice& d) { return nilOrValue(d.getMediaFileCollection(1)); }},
    {"getMediaFileCollectionFromApk", [](PCDevice& d) { return nilOrValue(d.getMediaFileCollectionFromApk(2)); }},
    {"stopMtpFileTransfer", [](PCDevice& d) { d.stopMtpFileTransfer(); return Answer::Nothing; }},
    {"getDeviceAudios", [](PCDevice& d) { return nilOrValue(d.getDeviceAudios()); }},
    {"getAudioByDevicePath", [](PCDevice& d) { return nilOrValue(d.getAudioByDevicePath(path)); }},
    {"clearMediaFileCollection", [](PCDevice& d) { d.clearMediaFileCollection(); return Answer::Nothing; }},
    {"getDeviceBaseInfoFromApk", [](PCDevice& d) { return nilOrValue(d.getDeviceBaseInfoFromApk()); }},
    {"getDeviceModel", [](PCDevice& d) { return nilOrValue(d.getDeviceModel()); }},
    {"getExistStorage", [](PCDevice& d) { return nilOrValue(d.getExistStorage()); }},
    {"connectMtp", [](PCDevice& d) { return yesNo(d.connectMtp(nullptr)); }},
    {"deviceMounted", [](PCDevice& d) { d.deviceMounted(); return Answer::Nothing; }},
    {"getDiskNum", [](PCDevice& d) { return zero(d.getDiskNum()); }},
    {"automountFromMtp", [](PCDevice& d) { return yesNo(d.automountFromMtp()); }},
    {"automountFromMtpOn1011", [](PCDevice& d) { return yesNo(d.automountFromMtpOn1011()); }},
    {"openAdbFromMtp", [](PCDevice& d) { return yesNo(d.openAdbFromMtp()); }},
    {"openAdbFromMtpIn106", [](PCDevice& d) { return yesNo(d.openAdbFromMtpIn106()); }},
    {"openApkFromMtp", [](PCDevice& d) { return yesNo(d.openApkFromMtp()); }},
    {"openSyncTool", [](PCDevice& d) { return yesNo(d.openSyncTool()); }},
    {"sendMacNetStatus", [](PCDevice& d) { return yesNo(d.sendMacNetStatus(true)); }},
    {"acmEnableInDevice", [](PCDevice& d) { return yesNo(d.acmEnableInDevice()); }},
    {"Libmtp_Custom_MTP_Command", [](PCDevice& d) { return zero(d.Libmtp_Custom_MTP_Command(0x9201, 1, 0, nullptr, 0, 0)); }},
    {"getThumbnail", [](PCDevice& d) { return nilOrValue(d.getThumbnail(path)); }},
    {"setUnMountInit", [](PCDevice& d) { d.setUnMountInit(); return Answer::Nothing; }},
    {"waitACMMountPC", [](PCDevice& d) { d.waitACMMountPC(); return Answer::Nothing; }},
    {"setWaitMountPC_OK", [](PCDevice& d) { d.setWaitMountPC_OK(); return Answer::Nothing; }},
    {"connect", [](PCDevice& d) { return yesNo(d.connect(nullptr)); }},
    {"disconnect", [](PCDevice& d) { return yesNo(d.disconnect(nullptr)); }},
    {"getDeviceSmallImage", [](PCDevice& d) { return nilOrValue(d.getDeviceSmallImage()); }},
    {"getDeviceLargeImage", [](PCDevice& d) { return nilOrValue(d.getDeviceLargeImage()); }},
    {"getOsType", [](PCDevice& d) { return yesNo(d.getOsType()); }},
    {"updateDeviceStorageSize", [](PCDevice& d) { return yesNo(d.updateDeviceStorageSize()); }},
    {"getDeviceStorageInfos", [](PCDevice& d) { return yesNo(d.getDeviceStorageInfos()); }},
    {"deviceStorageInfos", [](PCDevice& d) { return nilOrValue(d.deviceStorageInfos()); }},
    {"processNeedToClose", [](PCDevice& d) { return nilOrValue(d.processNeedToClose()); }},
    {"closeProcess", [](PCDevice& d) { return yesNo(d.closeProcess({QStringLiteral("A.app")}, 1)); }},
    {"needUnplugNotify", [](PCDevice& d) { return yesNo(d.needUnplugNotify()); }},
    {"tryMapDevicePath", [](PCDevice& d) { return d.tryMapDevicePath(path) == path ? Answer::Argument : Answer::Nil; }},
    {"setupDevice", [](PCDevice& d) { return yesNo(d.setupDevice()); }},
    {"getStorageType", [](PCDevice& d) { return zero(d.getStorageType()); }},
    {"updateM3u", [](PCDevice& d) { d.updateM3u(); return Answer::Nothing; }},
    {"getDevicePlaylists", [](PCDevice& d) { return nilOrValue(d.getDevicePlaylists()); }},
    {"removeDevicePlaylist", [](PCDevice& d) { return yesNo(d.removeDevicePlaylist(nullptr, nullptr)); }},
    {"addDevicePlaylist", [](PCDevice& d) { return yesNo(d.addDevicePlaylist(nullptr, nullptr)); }},
    {"addDevicePlaylistWithM3U", [](PCDevice& d) { return yesNo(d.addDevicePlaylistWithM3U(nullptr, nullptr)); }},
    {"writeDevicePlaylist", [](PCDevice& d) { return yesNo(d.writeDevicePlaylist(nullptr, nullptr)); }},
    {"writeDevicePlaylistWithOutU3N", [](PCDevice& d) { return yesNo(d.writeDevicePlaylistWithOutU3N(nullptr, nullptr)); }},
    {"getMid_Cid", [](PCDevice& d) { return nilOrValue(d.getMid_Cid()); }},
    {"sendFile", [](PCDevice& d) { return yesNo(d.sendFile(path, path, nullptr)); }},
    {"sendFile_isOverWrite", [](PCDevice& d) { return yesNo(d.sendFile(path, path, true, nullptr)); }},
    {"getFile", [](PCDevice& d) { return yesNo(d.getFile(path, path, nullptr)); }},
    {"removeFileAtDevicePath", [](PCDevice& d) { return yesNo(d.removeFileAtDevicePath(path, nullptr)); }},
    {"renameFileAtDevicePath", [](PCDevice& d) { return yesNo(d.renameFileAtDevicePath(path, QStringLiteral("b"), nullptr)); }},
    {"replaceFileAtDevicePath", [](PCDevice& d) { return yesNo(d.replaceFileAtDevicePath(path, path, nullptr)); }},
    {"subpathsOfDirectoryAtDevicePath", [](PCDevice& d) { return nilOrValue(d.subpathsOfDirectoryAtDevicePath(path, nullptr)); }},
    {"contentsOfDirectoryAtPath", [](PCDevice& d) { return nilOrValue(d.contentsOfDirectoryAtPath(path, nullptr)); }},
    {"itemExistsAtDevicePath", [](PCDevice& d) { bool dir = false; return yesNo(d.itemExistsAtDevicePath(path, &dir, nullptr)); }},
    {"fileExistsAtDevicePath", [](PCDevice& d) { return yesNo(d.fileExistsAtDevicePath(path, nullptr)); }},
    {"directoryExistsAtDevicePath", [](PCDevice& d) { return yesNo(d.directoryExistsAtDevicePath(path, nullptr)); }},
    {"attributesOfItemAtDevicePath", [](PCDevice& d) { return nilOrValue(d.attributesOfItemAtDevicePath(path, nullptr)); }},
    {"createDirectoryAtDevicePath", [](PCDevice& d) { return yesNo(d.createDirectoryAtDevicePath(path, true, {}, nullptr)); }},
    {"refreshDeviceFolder", [](PCDevice& d) { return yesNo(d.refreshDeviceFolder(path, false, nullptr)); }},
    {"_isPathDir", [](PCDevice& d) { return yesNo(d._isPathDir(path, nullptr)); }},
    {"kGetFileAndFoldersInFolder", [](PCDevice& d) { return nilOrValue(d.kGetFileAndFoldersInFolder(path, nullptr)); }},
    {"kIsItemExist", [](PCDevice& d) { bool dir = false; return yesNo(d.kIsItemExist(path, &dir, nullptr)); }},
    {"kCopyItem", [](PCDevice& d) { return nilOrValue(d.kCopyItem(path, path, false, 1, nullptr, nullptr)); }},
    {"kRemoveItem", [](PCDevice& d) { return yesNo(d.kRemoveItem(path, false, nullptr, nullptr)); }},
    {"kCreateFolder", [](PCDevice& d) { return nilOrValue(d.kCreateFolder(path, nullptr)); }},
    {"kRenameItem", [](PCDevice& d) { return yesNo(d.kRenameItem(path, path, false, nullptr, nullptr)); }},
    {"mapDeviceMedia", [](PCDevice& d) { return nilOrValue(d.mapDeviceMedia(path, 2, QString())); }},
    {"syncStarted", [](PCDevice& d) { d.syncStarted(); return Answer::Nothing; }},
    {"syncStopped", [](PCDevice& d) { d.syncStopped(true); return Answer::Nothing; }},
    {"deviceIsRuv", [](PCDevice& d) { return yesNo(d.deviceIsRuv()); }},
    {"deviceIsRuv_error", [](PCDevice& d) { return yesNo(d.deviceIsRuv(nullptr)); }},
    {"deviceIsAcm", [](PCDevice& d) { return yesNo(d.deviceIsAcm()); }},
    {"wifiGetPairFromApk", [](PCDevice& d) { return nilOrValue(d.wifiGetPairFromApk(QStringLiteral("key"))); }},
};

TEST(conduoPCDevice, everyOperationLeftToTheTransportsLogsAndAnswersItsDefault)
{
    BareDevice device;
    const auto table = PCDevice::notImplementedOperations();
    EXPECT_EQ(table.size(), callOf.size());
    for (const PCDevice::NotImplementedOperation& row : table) {
        SCOPED_TRACE(row.name);
        const auto call = callOf.find(row.name);
        ASSERT_NE(call, callOf.end());
        DCLogCapture log;
        const Answer answer = call->second(device);
        EXPECT_EQ(log.lines(), QStringList{QString::fromUtf8(row.logText)});
        EXPECT_EQ(int(answer), int(row.answer));
    }
}

TEST(conduoPCDevice, theTableKeepsTheTextsOfItsOddOperations)
{
    // Texts that do not follow the "PCDevice: <name> not implemented" pattern.
    const std::map<std::string, std::string> odd = {
        {"getMeidaFileCollection", "PCDevice: getMediaFileCollection not implemented"},
        {"updateDeviceStorageSize", "PCDevice: updateStorageSize not implemented"},
        {"getDevicePlaylists", "PCDevice getDevicePlaylists not implemented"},
        {"Libmtp_Custom_MTP_Command", "PCDevice: _Custom_MTP_Command not implemented"},
        {"writeDevicePlaylist", "PCDevice: writePlaylist not implemented"},
        {"removeDevicePlaylist", "PCDevice: removePlaylist not implemented"},
        {"addDevicePlaylist", "PCDevice: addPlaylist not implemented"},
        {"getDeviceAudios", "PCDevice: getDeviceAudios: not implemented"},
    };
    for (const PCDevice::NotImplementedOperation& row : PCDevice::notImplementedOperations()) {
        const auto expected = odd.find(row.name);
        if (expected != odd.end()) {
            EXPECT_EQ(row.logText, expected->second) << row.name;
        }
    }
}

TEST(conduoPCDevice, operationsOfTheBaseNeedNoTransport)
{
    BareDevice device;
    DCLogCapture log;
    EXPECT_FALSE(device.needUpdateModifiedDate());
    EXPECT_FALSE(device.getDevicePlaylistsForMapping().has_value());
    // The one line comes from getDevicePlaylists, which it asks.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("PCDevice getDevicePlaylists not implemented")});
    EXPECT_FALSE(device.available());
    EXPECT_EQ(device.pid(), 0u);
}

} // namespace
