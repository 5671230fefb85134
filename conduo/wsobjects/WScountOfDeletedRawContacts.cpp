#include "WScountOfDeletedRawContacts.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WScountOfDeletedRawContacts, "countOfDeletedRawContacts", WSShape::TextType,
                 WSCOUNTOFDELETEDRAWCONTACTS_FIELDS)
