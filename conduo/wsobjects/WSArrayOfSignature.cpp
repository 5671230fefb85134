#include "WSArrayOfSignature.h"

#include "WSSignature.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfSignature, "ArrayOfSignature", WSShape::ListWrapper, WSARRAYOFSIGNATURE_FIELDS)
