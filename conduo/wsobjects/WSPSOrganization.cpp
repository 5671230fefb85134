#include "WSPSOrganization.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSOrganization, "PSOrganization", WSShape::Record, WSPSORGANIZATION_FIELDS)
