#pragma once
// Rows of the media store ("item" elements).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMSMediaFile)
WS_DECLARE_CLASS(WSMSMediaFile)

#define WSCOLLECTIONOFMSMEDIAFILE_FIELDS(F) \
    F(WSObjList<WSMSMediaFile>, items, setItems, "item")

class WSCollectionOfMSMediaFile : public WSObject
{
    WS_RECORD(WSCollectionOfMSMediaFile, WSCOLLECTIONOFMSMEDIAFILE_FIELDS)

public:
    WS_BITMAP(1)
};
