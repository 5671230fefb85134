#pragma once
// Raw-contact rows without their data rows, each item named "contactsMetaData".
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSRawContactMetaData)
WS_DECLARE_CLASS(WSPSRawContactMetaData)

#define WSCOLLECTIONOFPSRAWCONTACTMETADATA_FIELDS(F) \
    F(WSObjList<WSPSRawContactMetaData>, contactsMetaDatas, setContactsMetaDatas, "contactsMetaData")

class WSCollectionOfPSRawContactMetaData : public WSObject
{
    WS_RECORD(WSCollectionOfPSRawContactMetaData, WSCOLLECTIONOFPSRAWCONTACTMETADATA_FIELDS)

public:
    WS_BITMAP(1)
};
