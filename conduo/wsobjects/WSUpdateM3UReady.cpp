#include "WSUpdateM3UReady.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSUpdateM3UReady, "UpdateM3UReady", WSShape::TextType, WSUPDATEM3UREADY_FIELDS)
