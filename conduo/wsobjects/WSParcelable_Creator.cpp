#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSParcelable_Creator, "Parcelable.Creator", WSShape::TextType, WSPARCELABLE_CREATOR_FIELDS)
