#pragma once
// FileService: The phone's file system: roots, paths and URIs, file and folder information, listings, creating,
// deleting and renaming, attributes, reading by offset and limit or by range, writing and uploading.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSCollectionOfFileService_VolumeEx)
WS_DECLARE_CLASS(WSDirectoryList)
WS_DECLARE_CLASS(WSDirectoryList_Sub)
WS_DECLARE_CLASS(WSEnvironmentInfo)
WS_DECLARE_CLASS(WSFSStats)
WS_DECLARE_CLASS(WSFile)
WS_DECLARE_CLASS(WSFileAttributes)
WS_DECLARE_CLASS(WSFileNames)
WS_DECLARE_CLASS(WSFilePathInfo)
WS_DECLARE_CLASS(WSFileUriInfo)
WS_DECLARE_CLASS(WSscanPathResult)

#define RUDUR_FILE_SERVICE_CALLS(CALL)                                                                                \
    CALL(RUDURFileServiceBrowseByPath, GET, "FileService/browseByPath", "path=%@", (Text(path)), NoBody,              \
         Object(WSFile))                                                                                              \
    CALL(RUDURFileServiceBrowseByUri, GET, "FileService/browseByUri", "uri=%@", (Text(uri)), NoBody, Object(WSFile))  \
    CALL(RUDURFileServiceBrowseRoots, GET, "FileService/browseRoots", "", (), NoBody, Object(WSFile))                 \
    CALL(RUDURFileServiceCreate, GET, "FileService/create", "path=%@", (Text(path)), NoBody, Bool)                    \
    CALL(RUDURFileServiceCreateAlways, GET, "FileService/createAlways", "path=%@", (Text(path)), NoBody, Bool)        \
    CALL(RUDURFileServiceDelete, GET, "FileService/delete", "path=%@", (Text(path)), NoBody, Bool)                    \
    CALL(RUDURFileServiceFormUpload, POST, "FileService/formUpload", "path=%@", (Text(path)),                         \
         Raw("multipart/form-data"), Bool)                                                                            \
    CALL(RUDURFileServiceGetEnvironmentInfo, GET, "FileService/getEnvironmentInfo", "", (), NoBody,                   \
         Object(WSEnvironmentInfo))                                                                                   \
    CALL(RUDURFileServiceGetFileAttibutes, GET, "FileService/getFileAttibutes", "path=%@", (Text(path)), NoBody,      \
         Object(WSFileAttributes))                                                                                    \
    CALL(RUDURFileServiceGetFileInfo, GET, "FileService/getFileInfo", "path=%@", (Text(path)), NoBody,                \
         Object(WSFile))                                                                                              \
    CALL(RUDURFileServiceGetFilePathInfo, GET, "FileService/getFilePathInfo", "path=%@", (Text(path)), NoBody,        \
         Object(WSFilePathInfo))                                                                                      \
    CALL(RUDURFileServiceGetFileUriInfo, GET, "FileService/getFileUriInfo", "path=%@", (Text(path)), NoBody,          \
         Object(WSFileUriInfo))                                                                                       \
    CALL(RUDURFileServiceGetFSStats, GET, "FileService/getFSStats", "path=%@", (Text(path)), NoBody,                  \
         Object(WSFSStats))                                                                                           \
    CALL(RUDURFileServiceGetVolumeInfos, GET, "FileService/getVolumeInfos", "", (), NoBody,                           \
         Object(WSCollectionOfFileService_VolumeEx))                                                                  \
    CALL(RUDURFileServiceListDirectory, GET, "FileService/listDirectory", "path=%@", (Text(path)), NoBody,            \
         Object(WSDirectoryList))                                                                                     \
    CALL(RUDURFileServiceListDirectory_Sub, GET, "FileService/listDirectory", "path=%@", (Text(path)), NoBody,        \
         Read(WSDirectoryList_Sub, RUDURReadDirectoryList_Sub))                                                       \
    CALL(RUDURFileServiceListFiles, GET, "FileService/listFiles", "path=%@", (Text(path)), NoBody,                    \
         Object(WSFileNames))                                                                                         \
    CALL(RUDURFileServiceMkdir, GET, "FileService/mkdir", "path=%@", (Text(path)), NoBody, Bool)                      \
    CALL(RUDURFileServiceMkdirs, GET, "FileService/mkdirs", "path=%@", (Text(path)), NoBody, Bool)                    \
    CALL(RUDURFileServiceRead, GET, "FileService/read", "path=%@&offset=%qi&limit=%qi", (Text(path), Long(offset),    \
         Long(limit)), NoBody, Data)                                                                                  \
    CALL(RUDURFileServiceReadRange, GET, "FileService/readRange", "path=%@", (Text(path),                             \
         HeaderText("Range", range)), NoBody, Data)                                                                   \
    CALL(RUDURFileServiceRename, GET, "FileService/rename", "path=%@&dest=%@", (Text(path), Text(dest)), NoBody,      \
         Bool)                                                                                                        \
    CALL(RUDURFileServiceScanExternalSDCard, GET, "FileService/scanExternalSDCard", "", (), NoBody,                   \
         Object(WSscanPathResult))                                                                                    \
    CALL(RUDURFileServiceService_wadl, GET, "FileService/service.wadl", "", (), NoBody, Text)                         \
    CALL(RUDURFileServiceSetLastModified, GET, "FileService/setLastModified", "path=%@&time=%qi", (Text(path),        \
         Long(time)), NoBody, Bool)                                                                                   \
    CALL(RUDURFileServiceSetReadOnly, GET, "FileService/setReadOnly", "path=%@", (Text(path)), NoBody, Bool)          \
    CALL(RUDURFileServiceUpload, POST, "FileService/upload", "path=%@", (Text(path)),                                 \
         Raw("application/octet-stream"), Bool)                                                                       \
    CALL(RUDURFileServiceUploadEx, POST, "FileService/uploadEx", "path=%@", (Text(path)),                             \
         Raw("application/octet-stream"), Bool)                                                                       \
    CALL(RUDURFileServiceWrite, POST, "FileService/write", "path=%@&append=%@", (Text(path), Bool(append)),           \
         Raw("application/octet-stream"), Bool)

RUDUR_FILE_SERVICE_CALLS(RUDUR_DECLARE_CALL)
