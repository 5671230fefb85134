#pragma once
// Tells the desktop the phone's accounts, the account types that have an
// authenticator, and the sync adapters. Read-only; keeps nothing between
// requests.
#include "RuvServiceBase.h"

namespace com_pavex_ruv {

class AccountsService : public RuvServiceBase {
public:
    explicit AccountsService(const boost::shared_ptr<zuza::core::Context>& context);
    ~AccountsService() override;

    void startService() override {}
    void stopService() override {}

private:
    void getAllAccounts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getAllAuthenticatorTypes(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getSyncAdapterTypes(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
};

} // namespace com_pavex_ruv
