#include "WSplaylistLMT.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSplaylistLMT, "playlistLMT", WSShape::TextType, WSPLAYLISTLMT_FIELDS)
