#pragma once
// Gallery rows to update (root "MMPFiles").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMMPFile)
WS_DECLARE_CLASS(WSMMPFile)

#define WSCOLLECTIONOFMMPFILE_FIELDS(F) \
    F(WSObjList<WSMMPFile>, items, setItems, "item")

class WSCollectionOfMMPFile : public WSObject
{
    WS_RECORD(WSCollectionOfMMPFile, WSCOLLECTIONOFMMPFILE_FIELDS)

public:
    WS_BITMAP(1)
};
