#include "services/AccountsService.h"

#include "RuvLog.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/AccountInformation.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/SyncAdapterTypeInfo.h"
#include "http/IHttpRequestChannel.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

#include <zuza/accounts/AccountManager.h>
#include <zuza/content/ContentResolver.h>

namespace com_pavex_ruv {

AccountsService::AccountsService(const boost::shared_ptr<zuza::core::Context>& context) : RuvServiceBase(context)
{
    registerServiceFuncs<AccountsService>(this, {
        {"getAllAccounts", &AccountsService::getAllAccounts},
        {"getAllAuthenticatorTypes", &AccountsService::getAllAuthenticatorTypes},
        {"getSyncAdapterTypes", &AccountsService::getSyncAdapterTypes},
    });
}

AccountsService::~AccountsService() = default;

// Account names are personal data: only counts go to the log.
void AccountsService::getAllAccounts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "AccountsService::getAllAccounts");
    request.cleanUpRequestBody();
    const zuza::accounts::AccountManager manager(getContext().get());
    const zuza::accounts::AccountArray accounts = manager.getAccounts();

    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "AccountInformations");
    RUV_LOG(3, "getAccounts, size=%d", static_cast<int>(accounts.size()));
    for (const auto& account : accounts) {
        data_binding::AccountInformation item;
        item.setAccountName(account.name().string());
        item.setAccountType(account.type().string());
        // Written as "accountInformation" with the type "AccountInformation".
        item.changeXmlName(data_binding::AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "accountInformation"));
        if (!out.SendObject(item)) {
            RUV_LOG(4, "Failed to send the account information to the client => break the process");
            break;
        }
    }
    out.EndCollection();
    out.EndResponse();
}

void AccountsService::getAllAuthenticatorTypes(http::IHttpRequestChannel& request,
                                               http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "AccountsService::getAllAuthenticatorTypes");
    request.cleanUpRequestBody();
    const zuza::accounts::AccountManager manager(getContext().get());
    const zuza::accounts::AuthenticatorDescriptionArray descriptions = manager.getAuthenticatorTypes();
    RUV_LOG(3, "getAuthenticatorTypes, size:%d", static_cast<int>(descriptions.size()));

    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "AuthenticateTypenames");
    for (const auto& description : descriptions) {
        data_binding::SimpleRootObject<std::string> item(
            data_binding::AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "authenticateTypename"));
        item.setValue(description.type().string());
        // A lost item here does not end the listing.
        out.SendObject(item);
    }
    out.EndCollection();
    out.EndResponse();
}

void AccountsService::getSyncAdapterTypes(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    const zuza::content::SyncAdapterTypeArray adapters = zuza::core::ContentResolver::getSyncAdapterTypes();
    RUV_LOG(3, "AccountsService::getSyncAdapterTypes");

    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "SyncAdapterTypeInfos");
    for (const auto& adapter : adapters) {
        data_binding::SyncAdapterTypeInfo item;
        item.setAccountType(adapter.accountType().string());
        item.setAuthority(adapter.authority().string());
        item.setIsUserVisible(adapter.isUserVisible());
        item.setSupportsUploading(adapter.isSupportsUploading());
        if (!out.SendObject(item)) {
            RUV_LOG(4, "Failed to send the account information to the client => break the process");
            break;
        }
    }
    out.EndCollection();
    out.EndResponse();
}

} // namespace com_pavex_ruv
