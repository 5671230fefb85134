#include "WSBundle.h"

#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSBundle, "Bundle", WSShape::Record, WSBUNDLE_FIELDS)
