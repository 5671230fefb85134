#include "WSsetFileToCurrentDefaultRingtoneResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSsetFileToCurrentDefaultRingtoneResult,
                 "setFileToCurrentDefaultRingtoneResult",
                 WSShape::TextType, WSSETFILETOCURRENTDEFAULTRINGTONERESULT_FIELDS)
