#include "WSMSPlaylist.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMSPlaylist, "MSPlaylist", WSShape::Record, WSMSPLAYLIST_FIELDS)
