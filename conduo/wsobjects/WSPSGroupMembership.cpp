#include "WSPSGroupMembership.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSGroupMembership, "PSGroupMembership", WSShape::Record, WSPSGROUPMEMBERSHIP_FIELDS)
