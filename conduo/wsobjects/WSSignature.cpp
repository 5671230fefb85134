#include "WSSignature.h"

#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSSignature, "Signature", WSShape::Record, WSSIGNATURE_FIELDS)
