#pragma once
// UserDictionaryService: Adding a word to the phone's user dictionary.
#include "RUDURCall.h"


#define RUDUR_USER_DICTIONARY_SERVICE_CALLS(CALL)                                                                     \
    CALL(RUDURUserDictionaryServiceAddWord, POST, "UserDictionaryService/addWord",                                    \
         "word=%@&frequency=%d&localeType=%@", (Text(word), Int(frequency), Text(localeType)), NoBody, Bool)          \
    CALL(RUDURUserDictionaryServiceService_wadl, GET, "UserDictionaryService/service.wadl", "", (), NoBody, Text)

RUDUR_USER_DICTIONARY_SERVICE_CALLS(RUDUR_DECLARE_CALL)
