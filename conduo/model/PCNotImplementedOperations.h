#pragma once
// The operations a device object declares for its transports to supply:
// what the base logs when a transport does not, and what it answers then.
// X(operation, log text, answer); the answers are No, Yes, Nil (an empty
// result), Zero, Nothing (no result) and Argument (the argument given).
#define PC_NOT_IMPLEMENTED_OPERATIONS(X)                                                                   \
    X(getMeidaFileCollection, "PCDevice: getMediaFileCollection not implemented", Nothing)                 \
    X(getMediaFileCollection, "PCDevice: getMediaFileCollection: not implemented", Nil)                    \
    X(getMediaFileCollectionFromApk, "PCDevice: getMediaFileCollectionFromApk: not implemented", Nil)      \
    X(stopMtpFileTransfer, "PCDevice: stopMtpFileTransfer: not implemented", Nothing)                      \
    X(getDeviceAudios, "PCDevice: getDeviceAudios: not implemented", Nil)                                  \
    X(getAudioByDevicePath, "PCDevice: getAudioByDevicePath: not implemented", Nil)                        \
    X(clearMediaFileCollection, "PCDevice: clearMediaFileCollection: not implemented", Nothing)            \
    X(getDeviceBaseInfoFromApk, "PCDevice: getDeviceBaseInfoFromApk not implemented", Nil)                 \
    X(getDeviceModel, "PCDevice: getDeviceModel not implemented", Nil)                                     \
    X(getExistStorage, "PCDevice: getExistStorage not implemented", Nil)                                   \
    X(connectMtp, "PCDevice: connectMtp not implemented", No)                                              \
    X(deviceMounted, "PCDevice: deviceMounted not implemented", Nothing)                                   \
    X(getDiskNum, "PCDevice: getDiskNum not implemented", Zero)                                            \
    X(automountFromMtp, "PCDevice: automountFromMtp not implemented", No)                                  \
    X(automountFromMtpOn1011, "PCDevice: automountFromMtpOn1011 not implemented", No)                      \
    X(openAdbFromMtp, "PCDevice: openAdbFromMtp not implemented", No)                                      \
    X(openAdbFromMtpIn106, "PCDevice: openAdbFromMtpIn106 not implemented", No)                            \
    X(openApkFromMtp, "PCDevice: openApkFromMtp not implemented", No)                                      \
    X(openSyncTool, "PCDevice: openSyncTool not implemented", No)                                          \
    X(sendMacNetStatus, "PCDevice: sendMacNetStatus not implemented", No)                                  \
    X(acmEnableInDevice, "PCDevice: acmEnableInDevice not implemented", No)                                \
    X(Libmtp_Custom_MTP_Command, "PCDevice: _Custom_MTP_Command not implemented", Zero)                    \
    X(getThumbnail, "PCDevice: getThumbnail not implemented", Nil)                                         \
    X(setUnMountInit, "PCDevice: setUnMountInit not implemented", Nothing)                                 \
    X(waitACMMountPC, "PCDevice: waitACMMountPC not implemented", Nothing)                                 \
    X(setWaitMountPC_OK, "PCDevice: setWaitMountPC_OK not implemented", Nothing)                           \
    X(connect, "PCDevice: connect not implemented", No)                                                    \
    X(disconnect, "PCDevice: disconnect not implemented", No)                                              \
    X(getDeviceSmallImage, "PCDevice: getDeviceSmallImage not implemented", Nil)                           \
    X(getDeviceLargeImage, "PCDevice: getDeviceLargeImage not implemented", Nil)                           \
    X(getOsType, "PCDevice: getOsType not implemented", No)                                                \
    X(updateDeviceStorageSize, "PCDevice: updateStorageSize not implemented", No)                          \
    X(getDeviceStorageInfos, "PCDevice: getDeviceStorageInfos not implemented", No)                        \
    X(deviceStorageInfos, "PCDevice: deviceStorageInfos not implemented", Nil)                             \
    X(processNeedToClose, "PCDevice: processNeedToClose not implemented", Nil)                             \
    X(closeProcess, "PCDevice: closeProcess not implemented", Yes)                                         \
    X(needUnplugNotify, "PCDevice: needUnplugNotify not implemented", No)                                  \
    X(tryMapDevicePath, "PCDevice: tryMapDevicePath not implemented", Argument)                            \
    X(setupDevice, "PCDevice: setupDevice not implemented", No)                                            \
    X(getStorageType, "PCDevice: getStorageType not implemented", Zero)                                    \
    X(updateM3u, "PCDevice: updateM3u not implemented", Nothing)                                           \
    X(getDevicePlaylists, "PCDevice getDevicePlaylists not implemented", Nil)                              \
    X(removeDevicePlaylist, "PCDevice: removePlaylist not implemented", No)                                \
    X(addDevicePlaylist, "PCDevice: addPlaylist not implemented", No)                                      \
    X(addDevicePlaylistWithM3U, "PCDevice: addDevicePlaylistWithM3U not implemented", No)                  \
    X(writeDevicePlaylist, "PCDevice: writePlaylist not implemented", No)                                  \
    X(writeDevicePlaylistWithOutU3N, "PCDevice: writeDevicePlaylistWithOutU3N not implemented", No)        \
    X(getMid_Cid, "PCDevice: getMid_Cid not implemented", Nil)                                             \
    X(sendFile, "PCDevice: sendFile not implemented", No)                                                  \
    X(sendFile_isOverWrite, "PCDevice: sendFile not implemented", No)                                      \
    X(getFile, "PCDevice: getFile not implemented", No)                                                    \
    X(removeFileAtDevicePath, "PCDevice: removeFileAtDevicePath not implemented", No)                      \
    X(renameFileAtDevicePath, "PCDevice: renameFileAtDevicePath not implemented", No)                      \
    X(replaceFileAtDevicePath, "PCDevice: replaceFileAtDevicePath not implemented", No)                    \
    X(subpathsOfDirectoryAtDevicePath, "PCDevice: subpathsOfDirectoryAtDevicePath not implemented", Nil)   \
    X(contentsOfDirectoryAtPath, "PCDevice: contentsOfDirectoryAtPath not implemented", Nil)               \
    X(itemExistsAtDevicePath, "PCDevice: itemExistsAtDevicePath not implemented", No)                      \
    X(fileExistsAtDevicePath, "PCDevice: fileExistsAtDevicePath not implemented", No)                      \
    X(directoryExistsAtDevicePath, "PCDevice: directoryExistsAtDevicePath not implemented", No)            \
    X(attributesOfItemAtDevicePath, "PCDevice: attributesOfItemAtDevicePath not implemented", Nil)         \
    X(createDirectoryAtDevicePath, "PCDevice: createDirectoryAtDevicePath not implemented", No)            \
    X(refreshDeviceFolder, "PCDevice: refreshDeviceFolder not implemented", Yes)                           \
    X(_isPathDir, "PCDevice: _isPathDir not implemented", No)                                              \
    X(mapDeviceMedia, "PCDevice: mapDeviceMedia not implemented", Nil)                                     \
    X(syncStarted, "PCDevice: syncStarted not implemented", Nothing)                                       \
    X(syncStopped, "PCDevice: syncStopped not implemented", Nothing)                                       \
    X(deviceIsRuv, "PCDevice: deviceIsRuv not implemented", No)                                            \
    X(deviceIsRuv_error, "PCDevice: deviceIsRuv not implemented", No)                                      \
    X(deviceIsAcm, "PCDevice: deviceIsAcm not implemented", No)                                            \
    X(wifiGetPairFromApk, "PCDevice: wifiGetPairFromApk not implemented", Nil)
