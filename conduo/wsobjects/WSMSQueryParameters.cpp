#include "WSMSQueryParameters.h"

#include "WSCollectionOfMSQueryStringType.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMSQueryParameters, "MSQueryParameters", WSShape::Record, WSMSQUERYPARAMETERS_FIELDS)
