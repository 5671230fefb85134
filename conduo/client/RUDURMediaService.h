#pragma once
// MediaService: The phone's media store: playlists and their audio, media files, genres and queries (as objects or plain
// text), thumbnails and contents by id, scanner state, the maker's gallery collections (events and virtual
// albums), playlist files kept in step with the store, the copy-files state and gallery rows.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSCollectionOfFilenameInfo)
WS_DECLARE_CLASS(WSCollectionOfMMPFile)
WS_DECLARE_CLASS(WSCollectionOfMSAudio)
WS_DECLARE_CLASS(WSCollectionOfMSGenre)
WS_DECLARE_CLASS(WSCollectionOfMSMediaCollectionZelto)
WS_DECLARE_CLASS(WSCollectionOfMSMediaFile)
WS_DECLARE_CLASS(WSCollectionOfMSMediaFileInfo)
WS_DECLARE_CLASS(WSCollectionOfMSPlaylist)
WS_DECLARE_CLASS(WSCountOfUpdatedMMPFiles)
WS_DECLARE_CLASS(WSLMTOfPLAfterAddingAudios)
WS_DECLARE_CLASS(WSLongArray)
WS_DECLARE_CLASS(WSMSMediaCollectionZelto)
WS_DECLARE_CLASS(WSMSMediaFile)
WS_DECLARE_CLASS(WSMSQueryParameters)
WS_DECLARE_CLASS(WSMediaStoreInfo)
WS_DECLARE_CLASS(WSMediaStoreScannerStatus)
WS_DECLARE_CLASS(WSRAWMediaStoreInfo)
WS_DECLARE_CLASS(WSUpdateM3UReady)
WS_DECLARE_CLASS(WSplaylistLMT)

#define RUDUR_MEDIA_SERVICE_CALLS(CALL)                                                                               \
    CALL(RUDURMediaServiceAddAudiosToPlaylist, POST, "MediaService/addAudiosToPlaylist", "playlistId=%qi",            \
         (Long(playlistId)), XML("PlaylistParams", WSObject), Object(WSLMTOfPLAfterAddingAudios))                     \
    CALL(RUDURMediaServiceAddAudioToPlaylist, POST, "MediaService/addAudioToPlaylist",                                \
         "audioId=%qi&playOrder=%qi&playlistId=%qi", (Long(audioId), Long(playOrder), Long(playlistId)), NoBody,      \
         Object(WSplaylistLMT))                                                                                       \
    CALL(RUDURMediaServiceAddPlaylists, POST, "MediaService/addPlaylists", "", (), XML("Playlists", WSObject),        \
         Object(WSCollectionOfMSPlaylist))                                                                            \
    CALL(RUDURMediaServiceAddToZeltoMediaVAlbum, POST, "MediaService/addToZeltoMediaVAlbum",                          \
         "sourceType=%d&collectionType=%@&id=%@", (Int(sourceType), Text(collectionType), Text(_id)),                 \
         XML("LongArray", WSLongArray), Text)                                                                         \
    CALL(RUDURMediaServiceAudio_html, GET, "MediaService/audio_html", "path=%@", (Text(path)), NoBody, Data)          \
    CALL(RUDURMediaServiceCreateAndSplitToZeltoMediaEvent, POST, "MediaService/createAndSplitToZeltoMediaEvent",      \
         "sourceTypeSrc=%d&collectionTypeSrc=%@&idSrc=%@&eventName=%@", (Int(sourceTypeSrc),                          \
         Text(collectionTypeSrc), Text(idSrc), Text(eventName)), XML("LongArray", WSLongArray),                       \
         Object(WSMSMediaCollectionZelto))                                                                            \
    CALL(RUDURMediaServiceCreateZeltoMediaEvent, GET, "MediaService/createZeltoMediaEvent", "eventName=%@",           \
         (Text(eventName)), NoBody, Object(WSMSMediaCollectionZelto))                                                 \
    CALL(RUDURMediaServiceCreateZeltoMediaVAlbum, GET, "MediaService/createZeltoMediaVAlbum",                         \
         "sourceType=%d&albumName=%@&level=%d", (Int(sourceType), Text(albumName), Int(level)), NoBody,               \
         Object(WSMSMediaCollectionZelto))                                                                            \
    CALL(RUDURMediaServiceDeletePlaylist, POST, "MediaService/deletePlaylist", "playlistId=%qi", (Long(playlistId)),  \
         NoBody, Bool)                                                                                                \
    CALL(RUDURMediaServiceDeletePlaylists, POST, "MediaService/deletePlaylists", "", (),                              \
         XML("playlistids", WSObject), Bool)                                                                          \
    CALL(RUDURMediaServiceDeleteZeltoMediaEvent, POST, "MediaService/deleteZeltoMediaEvent",                          \
         "sourceType=%d&collectionType=%@&id=%@", (Int(sourceType), Text(collectionType), Text(_id)),                 \
         XML("LongArray", WSLongArray), Text)                                                                         \
    CALL(RUDURMediaServiceDeleteZeltoMediaVAlbum, POST, "MediaService/deleteZeltoMediaVAlbum",                        \
         "sourceType=%d&collectionType=%@&id=%@", (Int(sourceType), Text(collectionType), Text(_id)),                 \
         XML("LongArray", WSLongArray), Text)                                                                         \
    CALL(RUDURMediaServiceFinishCopyFiles, GET, "MediaService/finishCopyFiles", "", (), NoBody, Bool)                 \
    CALL(RUDURMediaServiceGetAudioFile, GET, "MediaService/getAudioFile", "audioId=%qi", (Long(audioId)), NoBody,     \
         Data)                                                                                                        \
    CALL(RUDURMediaServiceGetAudios, GET, "MediaService/getAudios", "playlistId=%qi", (Long(playlistId)), NoBody,     \
         Object(WSCollectionOfMSAudio))                                                                               \
    CALL(RUDURMediaServiceGetAudioThumbnail, GET, "MediaService/getAudioThumbnail", "id=%qi&isExternal=%@",           \
         (Long(_id), Bool(isExternal)), NoBody, Data)                                                                 \
    CALL(RUDURMediaServiceGetImageFile, GET, "MediaService/getImageFile", "imageId=%qi", (Long(imageId)), NoBody,     \
         Data)                                                                                                        \
    CALL(RUDURMediaServiceGetImageThumbnail, GET, "MediaService/getImageThumbnail", "id=%qi&isExternal=%@",           \
         (Long(_id), Bool(isExternal)), NoBody, Data)                                                                 \
    CALL(RUDURMediaServiceGetMediaStoreInfo, GET, "MediaService/getMediaStoreInfo", "path=%@&start=%d&end=%d",        \
         (Text(path), Int(start), Int(end)), NoBody, Object(WSMediaStoreInfo))                                        \
    CALL(RUDURMediaServiceGetPlaylists, GET, "MediaService/getPlaylists", "", (), NoBody,                             \
         Object(WSCollectionOfMSPlaylist))                                                                            \
    CALL(RUDURMediaServiceGetRAWMediaStoreInfo, GET, "MediaService/getRAWMediaStoreInfo", "path=%@", (Text(path)),    \
         NoBody, Object(WSRAWMediaStoreInfo))                                                                         \
    CALL(RUDURMediaServiceGetScannerStatus, GET, "MediaService/getScannerStatus", "", (), NoBody,                     \
         Object(WSMediaStoreScannerStatus))                                                                           \
    CALL(RUDURMediaServiceGetVideoFile, GET, "MediaService/getVideoFile", "videoId=%qi", (Long(videoId)), NoBody,     \
         Data)                                                                                                        \
    CALL(RUDURMediaServiceGetVideoThumbnail, GET, "MediaService/getVideoThumbnail", "id=%qi&isExternal=%@",           \
         (Long(_id), Bool(isExternal)), NoBody, Data)                                                                 \
    CALL(RUDURMediaServiceGetZeltoMediaCollections, GET, "MediaService/getZeltoMediaCollections",                     \
         "sourceType=%d&mediaType=%d", (Int(sourceType), Int(mediaType)), NoBody,                                     \
         Object(WSCollectionOfMSMediaCollectionZelto))                                                                \
    CALL(RUDURMediaServiceGetZeltoMediaVAlbums, GET, "MediaService/getZeltoMediaVAlbums",                             \
         "sourceType=%d&collectionType=%@", (Int(sourceType), Text(collectionType)), NoBody,                          \
         Object(WSCollectionOfMSMediaCollectionZelto))                                                                \
    CALL(RUDURMediaServiceImage_html, GET, "MediaService/image_html", "path=%@", (Text(path)), NoBody, Data)          \
    CALL(RUDURMediaServiceIsCopyFilesRunning, GET, "MediaService/isCopyFilesRunning", "", (), NoBody, Text)           \
    CALL(RUDURMediaServiceIsUpdateM3UReady, GET, "MediaService/IsUpdateM3UReady", "uuidOfQueryingM3UForSyncing=%@",   \
         (Text(uuidOfQueryingM3UForSyncing)), NoBody, Object(WSUpdateM3UReady))                                       \
    CALL(RUDURMediaServiceQueryMediaAudios, POST, "MediaService/queryMediaAudios", "", (),                            \
         XML("MSQueryParameters", WSMSQueryParameters), Object(WSCollectionOfMSAudio))                                \
    CALL(RUDURMediaServiceQueryMediaAudiosInPlainText, POST, "MediaService/queryMediaAudiosInPlainText", "", (),      \
         XML("MSQueryParameters", WSMSQueryParameters), Data)                                                         \
    CALL(RUDURMediaServiceQueryMediaFiles, POST, "MediaService/queryMediaFiles", "", (),                              \
         XML("MSQueryParameters", WSMSQueryParameters), Object(WSCollectionOfMSMediaFile))                            \
    CALL(RUDURMediaServiceQueryMediaFilesInPlainText, POST, "MediaService/queryMediaFilesInPlainText", "", (),        \
         XML("MSQueryParameters", WSMSQueryParameters), Data)                                                         \
    CALL(RUDURMediaServiceQueryMediaGenres, POST, "MediaService/queryMediaGenres", "audioIds=%@", (Text(audioIds)),   \
         NoBody, Object(WSCollectionOfMSGenre))                                                                       \
    CALL(RUDURMediaServiceQueryMediaGenresInPlainText, POST, "MediaService/queryMediaGenresInPlainText",              \
         "audioIds=%@", (Text(audioIds)), NoBody, Text)                                                               \
    CALL(RUDURMediaServiceQueryMMPFilesInPlainText, POST, "MediaService/queryMMPFilesInPlainText", "", (),            \
         XML("MSQueryParameters", WSMSQueryParameters), Text)                                                         \
    CALL(RUDURMediaServiceRemoveAudioFromPlaylist, GET, "MediaService/removeAudioFromPlaylist",                       \
         "audioId=%qi&playlistId=%qi&deleting=%@", (Long(audioId), Long(playlistId), Bool(deleting)), NoBody, Text)   \
    CALL(RUDURMediaServiceRemoveAudiosFromPlaylist, POST, "MediaService/removeAudiosFromPlaylist",                    \
         "playlistId=%qi&deleting=%@", (Long(playlistId), Bool(deleting)), Raw("text/plain"), Text)                   \
    CALL(RUDURMediaServiceRenameZeltoMediaEvent, GET, "MediaService/renameZeltoMediaEvent",                           \
         "sourceType=%d&collectionType=%@&id=%@&eventName=%@", (Int(sourceType), Text(collectionType), Text(_id),     \
         Text(eventName)), NoBody, Text)                                                                              \
    CALL(RUDURMediaServiceRenameZeltoMediaVAlbum, GET, "MediaService/renameZeltoMediaVAlbum",                         \
         "sourceType=%d&collectionType=%@&id=%@&albumName=%@", (Int(sourceType), Text(collectionType), Text(_id),     \
         Text(albumName)), NoBody, Text)                                                                              \
    CALL(RUDURMediaServiceScanMediaFiles, POST, "MediaService/scanMediaFiles", "", (),                                \
         XML("mediafilenames", WSCollectionOfFilenameInfo), Object(WSCollectionOfMSMediaFileInfo))                    \
    CALL(RUDURMediaServiceService_wadl, GET, "MediaService/service.wadl", "", (), NoBody, Text)                       \
    CALL(RUDURMediaServiceSetCopyFilesIsRunning, GET, "MediaService/setCopyFilesIsRunning", "", (), NoBody, Bool)     \
    CALL(RUDURMediaServiceSplitToZeltoMediaEvent, POST, "MediaService/splitToZeltoMediaEvent",                        \
         "sourceTypeSrc=%d&collectionTypeSrc=%@&idSrc=%@&sourceTypeDst=%d&collectionTypeDst=%@&idDst=%@",             \
         (Int(sourceTypeSrc), Text(collectionTypeSrc), Text(idSrc), Int(sourceTypeDst), Text(collectionTypeDst),      \
         Text(idDst)), XML("LongArray", WSLongArray), Text)                                                           \
    CALL(RUDURMediaServiceUpdateM3UForSyncing, GET, "MediaService/UpdateM3UForSyncing",                               \
         "uuidOfUpdatingM3UForSyncing=%@", (Text(uuidOfUpdatingM3UForSyncing)), NoBody, Bool)                         \
    CALL(RUDURMediaServiceUpdateMediaFile, POST, "MediaService/updateMediaFile", "", (),                              \
         XML("MSMediaFile", WSMSMediaFile), Text)                                                                     \
    CALL(RUDURMediaServiceUpdateMediaStoreFromM3U, GET, "MediaService/UpdateMediaStoreFromM3U", "", (), NoBody,       \
         Bool)                                                                                                        \
    CALL(RUDURMediaServiceUpdateMMPFiles, POST, "MediaService/updateMMPFiles", "", (),                                \
         XML("MMPFiles", WSCollectionOfMMPFile), Object(WSCountOfUpdatedMMPFiles))                                    \
    CALL(RUDURMediaServiceUpdatePlaylist, GET, "MediaService/updatePlaylist", "playlistId=%qi&playlistName=%@",       \
         (Long(playlistId), Text(playlistName)), NoBody, Text)                                                        \
    CALL(RUDURMediaServiceUpdateVFolderToCAlbumForMCP, GET, "MediaService/updateVFolderToCAlbumForMCP", "path=%@",    \
         (Text(path)), NoBody, Bool)                                                                                  \
    CALL(RUDURMediaServiceUploadMediaFile, POST, "MediaService/uploadMediaFile",                                      \
         "dir=%@&filename=%@&overwriting=%@", (Text(dir), Text(filename), Bool(overwriting)),                         \
         Raw("application/octet-stream"), Text)                                                                       \
    CALL(RUDURMediaServiceVideo_html, GET, "MediaService/video_html", "path=%@", (Text(path)), NoBody, Data)

RUDUR_MEDIA_SERVICE_CALLS(RUDUR_DECLARE_CALL)
