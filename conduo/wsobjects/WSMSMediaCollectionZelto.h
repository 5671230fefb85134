#pragma once
// A gallery collection of the phone (an event or a virtual album), with its
// cover, place and sub-collections; sub-collections nest as deep as the XML
// reader lets them.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMSMediaCollectionZelto)
WS_DECLARE_CLASS(WSMSMediaCollectionZelto)
WS_DECLARE_CLASS(WSMSMediaCollectionZelto_Cover)

#define WSMSMEDIACOLLECTIONZELTO_FIELDS(F) \
    F(WSText,                                      BucketId,       setBucketId,       "BucketId")       \
    F(WSText,                                      CollectionType, setCollectionType, "CollectionType") \
    F(WSObj<WSMSMediaCollectionZelto_Cover>,       Cover,          setCover,          "Cover")          \
    F(WSText,                                      DateName,       setDateName,       "DateName")       \
    F(WSText,                                      Id,             setId,             "Id")             \
    F(WSInt,                                       ImageCount,     setImageCount,     "ImageCount")     \
    F(WSFloat,                                     Latitude,       setLatitude,       "Latitude")       \
    F(WSFloat,                                     LatitudeEnd,    setLatitudeEnd,    "LatitudeEnd")    \
    F(WSFloat,                                     LatitudeStart,  setLatitudeStart,  "LatitudeStart")  \
    F(WSFloat,                                     Longitude,      setLongitude,      "Longitude")      \
    F(WSFloat,                                     LongitudeEnd,   setLongitudeEnd,   "LongitudeEnd")   \
    F(WSFloat,                                     LongitudeStart, setLongitudeStart, "LongitudeStart") \
    F(WSInt,                                       MediaType,      setMediaType,      "MediaType")      \
    F(WSText,                                      Name,           setName,           "Name")           \
    F(WSInt,                                       SourceType,     setSourceType,     "SourceType")     \
    F(WSObj<WSCollectionOfMSMediaCollectionZelto>, Subset,         setSubset,         "Subset")         \
    F(WSLongLong,                                  Time,           setTime,           "Time")           \
    F(WSInt,                                       TotalCount,     setTotalCount,     "TotalCount")

class WSMSMediaCollectionZelto : public WSObject
{
    WS_RECORD(WSMSMediaCollectionZelto, WSMSMEDIACOLLECTIONZELTO_FIELDS)

public:
    WS_BITMAP(1)
};
