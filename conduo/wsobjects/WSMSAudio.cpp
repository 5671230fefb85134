#include "WSMSAudio.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMSAudio, "MSAudio", WSShape::Record, WSMSAUDIO_FIELDS)
