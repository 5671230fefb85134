#include "WScountOfRemovedContacts.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WScountOfRemovedContacts, "countOfRemovedContacts", WSShape::TextType,
                 WSCOUNTOFREMOVEDCONTACTS_FIELDS)
