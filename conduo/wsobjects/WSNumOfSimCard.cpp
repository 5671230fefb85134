#include "WSNumOfSimCard.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSNumOfSimCard, "NumOfSimCard", WSShape::TextType, WSNUMOFSIMCARD_FIELDS)
