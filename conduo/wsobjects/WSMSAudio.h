#pragma once
// One audio file as a member of a playlist.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMSAudio)

#define WSMSAUDIO_FIELDS(F) \
    F(WSText,     album,          setAlbum,          "album")          \
    F(WSText,     albumArt,       setAlbumArt,       "albumArt")       \
    F(WSLongLong, albumId,        setAlbumId,        "albumId")        \
    F(WSText,     albumKey,       setAlbumKey,       "albumKey")       \
    F(WSText,     artist,         setArtist,         "artist")         \
    F(WSLongLong, artistId,       setArtistId,       "artistId")       \
    F(WSText,     artistKey,      setArtistKey,      "artistKey")      \
    F(WSText,     bookMark,       setBookMark,       "bookMark")       \
    F(WSText,     composer,       setComposer,       "composer")       \
    F(WSLongLong, createdDate,    setCreatedDate,    "createdDate")    \
    F(WSText,     data,           setData,           "data")           \
    F(WSText,     displayName,    setDisplayName,    "displayName")    \
    F(WSLongLong, duration,       setDuration,       "duration")       \
    F(WSLongLong, _id,            set_id,            "id")             \
    F(WSInt,      isAlarm,        setIsAlarm,        "isAlarm")        \
    F(WSInt,      isMusic,        setIsMusic,        "isMusic")        \
    F(WSInt,      isNotification, setIsNotification, "isNotification") \
    F(WSInt,      isPodcast,      setIsPodcast,      "isPodcast")      \
    F(WSInt,      isRingtone,     setIsRingtone,     "isRingtone")     \
    F(WSText,     mimeType,       setMimeType,       "mimeType")       \
    F(WSLongLong, modifiedDate,   setModifiedDate,   "modifiedDate")   \
    F(WSLongLong, playOrder,      setPlayOrder,      "playOrder")      \
    F(WSLongLong, size,           setSize,           "size")           \
    F(WSText,     title,          setTitle,          "title")          \
    F(WSText,     titleKey,       setTitleKey,       "titleKey")       \
    F(WSText,     track,          setTrack,          "track")          \
    F(WSText,     year,           setYear,           "year")

class WSMSAudio : public WSObject
{
    WS_RECORD(WSMSAudio, WSMSAUDIO_FIELDS)

public:
    WS_BITMAP(1)
};
