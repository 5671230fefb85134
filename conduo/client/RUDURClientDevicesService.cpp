#include "RUDURClientDevicesService.h"

#include "RUDURCallDefinition.h"

#include "WSConnectedByResult.h"
#include "WSHttpBasicCredential.h"
#include "WSonSyncStartedResult.h"
#include "WSXMLElement.h"

namespace {

// The credential carried as the attributes "username" and "password" of the
// reply's document element, set through the setters: its presence bits stay
// clear, and a missing attribute leaves its field null.
std::shared_ptr<WSHttpBasicCredential> RUDURReadCredentialAttributes(const QByteArray& reply,
                                                                     const OBLError& transportError, OBLError* error)
{
    const std::unique_ptr<WSXMLElement> root = DCElementResult(reply, transportError, error);
    if (!root)
        return nullptr;
    const auto attributeValue = [&root](QStringView name) {
        const WSXMLAttribute* attribute = root->attributeForLocalName(name);
        return attribute ? attribute->value : QString();
    };
    auto credential = std::make_shared<WSHttpBasicCredential>();
    credential->setUsername(attributeValue(u"username"));
    credential->setPassword(attributeValue(u"password"));
    return credential;
}

} // namespace

RUDUR_CLIENT_DEVICES_SERVICE_CALLS(RUDUR_DEFINE_CALL)
