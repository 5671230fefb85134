#include "WSMSGenre.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMSGenre, "MSGenre", WSShape::Empty, WSMSGENRE_FIELDS)
