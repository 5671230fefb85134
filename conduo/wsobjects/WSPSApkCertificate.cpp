#include "WSPSApkCertificate.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSApkCertificate, "PSApkCertificate", WSShape::Empty, WSPSAPKCERTIFICATE_FIELDS)
