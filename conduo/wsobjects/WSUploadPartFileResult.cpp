#include "WSUploadPartFileResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSUploadPartFileResult, "UploadPartFileResult", WSShape::TextType, WSUPLOADPARTFILERESULT_FIELDS)
