#include "RUDURUserDictionaryService.h"

#include "RUDURCallDefinition.h"


RUDUR_USER_DICTIONARY_SERVICE_CALLS(RUDUR_DEFINE_CALL)
