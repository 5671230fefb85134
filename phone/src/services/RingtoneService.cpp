#include "services/RingtoneService.h"

#include "MediaFileScanner.h"
#include "PThreadMutex.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"
#include "ServiceUtils.h"
#include "WebServiceInputObjectStream.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/SimpleRootObject.h"
#include "http/IHttpRequestChannel.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>
#include <zuza/core/Context.h>
#include <zuza/media/RingtoneManager.h>
#include <zuza/net/Uri.h>
#include <zuza/storage/File.h>

#include <set>

namespace com_pavex_ruv {

namespace {

constexpr int kScanTimeoutMillis = 15000;

const int kRingtoneTypes[] = {
    zuza::media::RingtoneManager::TYPE_RINGTONE,
    zuza::media::RingtoneManager::TYPE_NOTIFICATION,
    zuza::media::RingtoneManager::TYPE_ALARM,
};

bool isValidType(int type)
{
    for (const int known : kRingtoneTypes) {
        if (known == type)
            return true;
    }
    RUV_LOG(5, "invalid ringtone type: %d", type);
    return false;
}

bool scanWithMediaScanner(zuza::core::Context& context, const std::string& path, zuza::net::Uri& uri)
{
    MediaFileScanner scanner(context, std::set<std::string>{path}, nullptr, kScanTimeoutMillis);
    const std::map<std::string, zuza::net::Uri>& results = scanner.waitForScannedResult();
    if (results.empty())
        return false;
    uri = results.begin()->second;
    return true;
}

struct ScanSlot {
    PThreadMutex mutex;
    RingtoneService::ScanFunction scan;
};

ScanSlot& scanSlot()
{
    static ScanSlot slot;
    return slot;
}

RingtoneService::ScanFunction currentScanFunction()
{
    ScanSlot& slot = scanSlot();
    ScopedMutexLock lock(&slot.mutex);
    return slot.scan ? slot.scan : RingtoneService::ScanFunction(&scanWithMediaScanner);
}

} // namespace

RingtoneService::RingtoneService(const boost::shared_ptr<zuza::core::Context>& context) : RuvServiceBase(context)
{
    registerServiceFuncs<RingtoneService>(this, {
        {"getCurrentDefaultRingtone", &RingtoneService::getCurrentDefaultRingtone},
        {"setFileToCurrentDefaultRingtone", &RingtoneService::setFileToCurrentDefaultRingtone},
    });
}

RingtoneService::~RingtoneService() = default;

void RingtoneService::setScanFunction(const ScanFunction& scan)
{
    ScanSlot& slot = scanSlot();
    ScopedMutexLock lock(&slot.mutex);
    slot.scan = scan;
}

void RingtoneService::getCurrentDefaultRingtone(http::IHttpRequestChannel& request,
                                                http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    int type = -1;
    {
        WebServiceInputObjectStream input(request);
        if (!input.getParameter("ringtoneType", type)) {
            RUV_LOG(5, "failed to parse the parameter 'ringtoneType' from the query");
            type = -1;
        }
    }
    if (!isValidType(type)) {
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid ringtoneType", false);
        return;
    }
    const zuza::net::Uri uri = zuza::media::RingtoneManager::getActualDefaultRingtoneUri(getContext().get(), type);
    ServiceUtils::sendResponse(request, response, 200, "text/plain", toStdString(uri.toString()), false);
}

void RingtoneService::setFileToCurrentDefaultRingtone(http::IHttpRequestChannel& request,
                                                      http::IHttpResponseChannel& response)
{
    int type = -1;
    std::string path;
    bool readable = false;
    {
        WebServiceInputObjectStream input(request);
        readable = input.getParameter("ringtoneType", type);
        readable = input.getParameter("absPathOfFile", path) && readable;
    }
    request.cleanUpRequestBody();
    // A NUL byte from the decoded query would cut the path short below.
    if (!readable || path.find('\0') != std::string::npos) {
        RUV_LOG(5, "failed to parse the parameter 'ringtoneType' or 'absPathOfFile' from the query");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid ringtoneType or absPathOfFile",
                                   false);
        return;
    }
    if (!zuza::storage::File(zuza::base::String(path)).exists()) {
        RUV_LOG(5, "the ringtone file %s does not exist.", path.c_str());
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid ringtoneType path", false);
        return;
    }
    if (!isValidType(type)) {
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid ringtoneType", false);
        return;
    }
    zuza::net::Uri uri;
    const ScanFunction scan = currentScanFunction();
    if (!scan(*getContext(), path, uri)) {
        ServiceUtils::sendResponse(request, response, 500, "text/plain", "Failed to scan the file", false);
        return;
    }
    zuza::media::RingtoneManager::setActualDefaultRingtoneUri(getContext().get(), type, uri);

    data_binding::SimpleRootObject<bool> result(
        data_binding::AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "setFileToCurrentDefaultRingtoneResult"));
    result.setValue(true);
    WebServiceResultObjectStream::sendObject(request, response, result);
}

} // namespace com_pavex_ruv
