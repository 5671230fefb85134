#include "WScountOfRemovedEvents.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WScountOfRemovedEvents, "countOfRemovedEvents", WSShape::TextType, WSCOUNTOFREMOVEDEVENTS_FIELDS)
