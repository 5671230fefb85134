#include "WSCollectionOfMSAudio.h"

#include "WSMSAudio.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMSAudio, "CollectionOfMSAudio", WSShape::ListWrapper, WSCOLLECTIONOFMSAUDIO_FIELDS)
