// The media-service family.
#include "ExpectedTables.h"

#include "WSCollectionOfMMPFile.h"
#include "WSCollectionOfMSAudio.h"
#include "WSCollectionOfMSGenre.h"
#include "WSCollectionOfMSMediaCollectionZelto.h"
#include "WSCollectionOfMSMediaFile.h"
#include "WSCollectionOfMSMediaFileInfo.h"
#include "WSCollectionOfMSPlaylist.h"
#include "WSCollectionOfMSQueryStringType.h"
#include "WSCountOfUpdatedMMPFiles.h"
#include "WSLMTOfPLAfterAddingAudios.h"
#include "WSMMPFile.h"
#include "WSMSAudio.h"
#include "WSMSGenre.h"
#include "WSMSMediaCollectionZelto.h"
#include "WSMSMediaCollectionZelto_Cover.h"
#include "WSMSMediaFile.h"
#include "WSMSMediaFileInfo.h"
#include "WSMSPlaylist.h"
#include "WSMSQueryParameters.h"
#include "WSMSQueryStringType.h"
#include "WSMediaStoreInfo.h"
#include "WSMediaStoreScannerStatus.h"
#include "WSRAWMediaStoreInfo.h"
#include "WSUpdateM3UReady.h"
#include "WSplaylistLMT.h"

using namespace expected;

namespace {

const Registration media{{"Media",
    {
        // Bits by value, the free ones (4 to 7, 10, 11) left to fields that
        // this side does not know.
        {EXPECTED_CLASS(WSMSMediaFile), "MSMediaFile", WSShape::Record,
         {text("_data").at(1, 0x1), text("_display_name").at(1, 0x2), int64("_id").at(1, 0x4),
          int64("_size").at(1, 0x8), int64("date_added").at(1, 0x100), int64("date_modified").at(1, 0x200),
          int32("media_type").at(1, 0x1000), text("mime_type").at(1, 0x2000), int64("parent").at(1, 0x4000),
          text("title").at(1, 0x8000), text("v_folder").at(1, 0x10000)}},
        {EXPECTED_CLASS(WSCollectionOfMSMediaFile), "CollectionOfMSMediaFile", WSShape::ListWrapper,
         {objects("items", "item", "MSMediaFile")}},
        {EXPECTED_CLASS(WSMSAudio), "MSAudio", WSShape::Record,
         {text("album"), text("albumArt"), int64("albumId"), text("albumKey"), text("artist"), int64("artistId"),
          text("artistKey"), text("bookMark"), text("composer"), int64("createdDate"), text("data"),
          text("displayName"), int64("duration"), int64("id"), int32("isAlarm"), int32("isMusic"),
          int32("isNotification"), int32("isPodcast"), int32("isRingtone"), text("mimeType"), int64("modifiedDate"),
          int64("playOrder"), int64("size"), text("title"), text("titleKey"), text("track"), text("year")}},
        {EXPECTED_CLASS(WSCollectionOfMSAudio), "CollectionOfMSAudio", WSShape::ListWrapper,
         {objects("items", "item", "MSAudio")}},
        {EXPECTED_CLASS(WSMSPlaylist), "MSPlaylist", WSShape::Record,
         {int64("creationTime"), text("data"), int64("id"), int64("lastModifiedTime"), text("name")}},
        {EXPECTED_CLASS(WSCollectionOfMSPlaylist), "CollectionOfMSPlaylist", WSShape::ListWrapper,
         {objects("items", "item", "MSPlaylist")}},
        {EXPECTED_CLASS(WSMSMediaFileInfo), "MSMediaFileInfo", WSShape::Record,
         {int64("id"), text("mimeType")}},
        {EXPECTED_CLASS(WSCollectionOfMSMediaFileInfo), "CollectionOfMSMediaFileInfo", WSShape::ListWrapper,
         {objects("mediaFileInfos", "mediaFileInfo", "MSMediaFileInfo")}},
        {EXPECTED_CLASS(WSMSQueryParameters), "MSQueryParameters", WSShape::Record,
         {object("columns", "CollectionOfMSQueryStringType"), int32("limit"), int32("offset"), text("orderBy"),
          text("selection"), object("selectionArgs", "CollectionOfMSQueryStringType")}},
        {EXPECTED_CLASS(WSMSQueryStringType), "MSQueryStringType", WSShape::Record,
         {text("stringValue")}},
        {EXPECTED_CLASS(WSCollectionOfMSQueryStringType), "CollectionOfMSQueryStringType", WSShape::ListWrapper,
         {objects("MSQueryStringTypes", "MSQueryStringType", "MSQueryStringType")}},
        {EXPECTED_CLASS(WSMMPFile), "MMPFile", WSShape::Record,
         {text("_data"), int64("_id"), text("c_album"), text("v_folder")}},
        {EXPECTED_CLASS(WSCollectionOfMMPFile), "CollectionOfMMPFile", WSShape::ListWrapper,
         {objects("items", "item", "MMPFile")}},
        {EXPECTED_CLASS(WSMSMediaCollectionZelto), "MSMediaCollectionZelto", WSShape::Record,
         {text("BucketId"), text("CollectionType"), object("Cover", "MSMediaCollectionZelto.Cover"),
          text("DateName"), text("Id"), int32("ImageCount"), real("Latitude"), real("LatitudeEnd"),
          real("LatitudeStart"), real("Longitude"), real("LongitudeEnd"), real("LongitudeStart"),
          int32("MediaType"), text("Name"), int32("SourceType"),
          object("Subset", "CollectionOfMSMediaCollectionZelto"), int64("Time"), int32("TotalCount")}},
        {EXPECTED_CLASS(WSMSMediaCollectionZelto_Cover), "MSMediaCollectionZelto.Cover", WSShape::Record,
         {text("DataPath")}},
        {EXPECTED_CLASS(WSCollectionOfMSMediaCollectionZelto), "CollectionOfMSMediaCollectionZelto",
         WSShape::ListWrapper, {objects("items", "item", "MSMediaCollectionZelto")}},
        {EXPECTED_CLASS(WSMSGenre), "MSGenre", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSCollectionOfMSGenre), "CollectionOfMSGenre", WSShape::ListWrapper,
         {objects("items", "item", "MSGenre")}},
        {EXPECTED_CLASS(WSMediaStoreInfo), "MediaStoreInfo", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSMediaStoreScannerStatus), "MediaStoreScannerStatus", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSRAWMediaStoreInfo), "RAWMediaStoreInfo", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSLMTOfPLAfterAddingAudios), "LMTOfPLAfterAddingAudios", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSplaylistLMT), "playlistLMT", WSShape::TextType, {content(WSKind::LongLong)}},
        {EXPECTED_CLASS(WSUpdateM3UReady), "UpdateM3UReady", WSShape::TextType, {content(WSKind::Int)}},
        {EXPECTED_CLASS(WSCountOfUpdatedMMPFiles), "CountOfUpdatedMMPFiles", WSShape::TextType,
         {content(WSKind::Text)}},
    },
    {
        {"WSMSMediaFile", "_data", 1, 0x1},
        {"WSMSMediaFile", "_display_name", 1, 0x2},
        {"WSMSMediaFile", "_id", 1, 0x4},
        {"WSMSMediaFile", "_size", 1, 0x8},
        {"WSMSMediaFile", "date_added", 1, 0x100},
        {"WSMSMediaFile", "date_modified", 1, 0x200},
        {"WSMSMediaFile", "media_type", 1, 0x1000},
        {"WSMSMediaFile", "mime_type", 1, 0x2000},
        {"WSMSMediaFile", "parent", 1, 0x4000},
        {"WSMSMediaFile", "title", 1, 0x8000},
        {"WSMSMediaFile", "v_folder", 1, 0x10000},
        {"WSMSQueryParameters", "limit", 1, 0x2},
        {"WSMSQueryParameters", "offset", 1, 0x4},
        {"WSMSQueryParameters", "selection", 1, 0x10},
        {"WSMMPFile", "_data", 1, 0x1},
        {"WSMMPFile", "_id", 1, 0x2},
        {"WSMMPFile", "c_album", 1, 0x4},
        {"WSMMPFile", "v_folder", 1, 0x8},
        {"WSCollectionOfMMPFile", "items", 1, 0x1},
    }}};

} // namespace
