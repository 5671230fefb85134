#pragma once
// AccountsService: The phone's accounts, their authenticator types and the sync adapter types of an account type.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSCollectionOfPSAccountInformation)
WS_DECLARE_CLASS(WSCollectionOfPSSyncAdapterTypeInfo)
WS_DECLARE_CLASS(WSCollectionOfString)

#define RUDUR_ACCOUNTS_SERVICE_CALLS(CALL)                                                                            \
    CALL(RUDURAccountsServiceGetAllAccounts, GET, "AccountsService/getAllAccounts", "", (), NoBody,                   \
         Object(WSCollectionOfPSAccountInformation))                                                                  \
    CALL(RUDURAccountsServiceGetAllAuthenticatorTypes, GET, "AccountsService/getAllAuthenticatorTypes", "", (),       \
         NoBody, Object(WSCollectionOfString))                                                                        \
    CALL(RUDURAccountsServiceGetSyncAdapterTypes, GET, "AccountsService/getSyncAdapterTypes", "accountType=%@",       \
         (Text(accountType)), NoBody, Object(WSCollectionOfPSSyncAdapterTypeInfo))                                    \
    CALL(RUDURAccountsServiceService_wadl, GET, "AccountsService/service.wadl", "", (), NoBody, Text)

RUDUR_ACCOUNTS_SERVICE_CALLS(RUDUR_DECLARE_CALL)
