#include "services/DiverseService.h"

#include "PThreadMutex.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"
#include "ServiceUtils.h"
#include "WebServiceInputStream.h"
#include "WebServiceOutputStream.h"
#include "WebServiceResultObjectStream.h"
#include "ZeltoUtilities.h"
#include "ZuzaUtils.h"
#include "data_binding/DeviceStatus.h"
#include "data_binding/RootDeviceInfo.h"
#include "data_binding/ZeltoCheckIn.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/header.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <zuza/content/SystemSettings.h>
#include <zuza/core/Context.h>
#include <zuza/core/Display.h>
#include <zuza/graphics/Bitmap.h>
#include <zuza/service/WallpaperManager.h>
#include <zuza/storage/File.h>
#include <zuza/storage/FileDirectory.h>
#include <zuza/storage/StorageManager.h>
#include <zuza/system/SystemProperties.h>
#include <zuza/telephony/TelephonyManager.h>

#include <memory>

namespace com_pavex_ruv {

using data_binding::ZeltoCheckIn;
using zuza::base::String;

namespace {

// Serialises the creation of the instance id, so that two first requests
// at once store and answer one id.
PThreadMutex& instanceIdMutex()
{
    static PThreadMutex mutex;
    return mutex;
}

// The check-in fields in the order they are filled; the operations that
// take the platform context are marked so.
struct CheckInValue {
    void (ZeltoCheckIn::*set)(const std::string&);
    String (*read)();
    String (*readWithContext)(zuza::core::Context*);
};
const CheckInValue kCheckInValues[] = {
    {&ZeltoCheckIn::setIMEI, nullptr, &ZeltoUtilities::getIMEI},
    {&ZeltoCheckIn::setTimeZone, &ZeltoUtilities::getTimeZone, nullptr},
    {&ZeltoCheckIn::setTimeZoneID, &ZeltoUtilities::getTimeZoneID, nullptr},
    {&ZeltoCheckIn::setSID, nullptr, &ZeltoUtilities::getSID},
    {&ZeltoCheckIn::setLocale, &ZeltoUtilities::getLocale, nullptr},
    {&ZeltoCheckIn::setCheckIn_client_version, &ZeltoUtilities::getClientVersion, nullptr},
    {&ZeltoCheckIn::setModel_number, &ZeltoUtilities::getModelNumber, nullptr},
    {&ZeltoCheckIn::setCheckIn_mmc_mnc, nullptr, &ZeltoUtilities::getMNC_MCC},
    {&ZeltoCheckIn::setCheckIn_mid, &ZeltoUtilities::getMID, nullptr},
    {&ZeltoCheckIn::setCheckIn_cid, &ZeltoUtilities::getCID, nullptr},
    {&ZeltoCheckIn::setCheckIn_build_product, &ZeltoUtilities::getBuildPRODUCT, nullptr},
    {&ZeltoCheckIn::setCheckIn_build_firmware_version, &ZeltoUtilities::getFirmwareVersion, nullptr},
    {&ZeltoCheckIn::setCheckIn_build_radio, &ZeltoUtilities::getBuildRADIO, nullptr},
    {&ZeltoCheckIn::setCheckIn_build_bootloader, &ZeltoUtilities::getBuildBOOTLOADER, nullptr},
    {&ZeltoCheckIn::setCheckIn_build_type, &ZeltoUtilities::getBuildTYPE, nullptr},
    {&ZeltoCheckIn::setCheckIn_build_serialno, &ZeltoUtilities::getSerialNO, nullptr},
    {&ZeltoCheckIn::setMFlag, &ZeltoUtilities::getMFlag, nullptr},
    {&ZeltoCheckIn::setAaReport, &ZeltoUtilities::getAaReport, nullptr},
    {&ZeltoCheckIn::setBuildType, &ZeltoUtilities::getBuildType, nullptr},
    {&ZeltoCheckIn::setCEVersion, &ZeltoUtilities::getCEVersion, nullptr},
    {&ZeltoCheckIn::setRadioVersion, &ZeltoUtilities::getRadioVersion, nullptr},
    {&ZeltoCheckIn::setNetworkEnvironment, &ZeltoUtilities::getNetworkEnvironment, nullptr},
    {&ZeltoCheckIn::setOperatorName, &ZeltoUtilities::getOperatorName, nullptr},
    {&ZeltoCheckIn::setDeviceLanguage, &ZeltoUtilities::getDeviceLanguage, nullptr},
    {&ZeltoCheckIn::setSoldArea, nullptr, &ZeltoUtilities::getSoldArea},
    {&ZeltoCheckIn::setApHRAddr, nullptr, &ZeltoUtilities::getApHRAddr},
};

bool contains(const String& text, const char* fragment)
{
    return text.string().find(fragment) != std::string::npos;
}

String getProductSku()
{
    String sku = zuza::system::SystemProperties::get("ro.aa.mainsku");
    if (sku.isEmpty())
        sku = zuza::system::SystemProperties::get("ro.aa.skulist");
    return sku.toLowerCase();
}

} // namespace

bool isCMCCDevice()
{
    const String name = zuza::system::SystemProperties::get("ro.product.name").toLowerCase();
    if (contains(name, "dtu") || contains(name, "dtg"))
        return true;
    return contains(getProductSku(), "1403");
}

DiverseService::DiverseService(const boost::shared_ptr<zuza::core::Context>& context,
                               const boost::shared_ptr<zuza::core::Display>& display)
    : RuvServiceBase(context)
{
    registerServiceFuncs<DiverseService>(this, {
        {"getRootDeviceInfo", &DiverseService::getRootDeviceInfo},
        {"getInstanceID", &DiverseService::getInstanceID},
        {"getZeltoCheckInData", &DiverseService::getZeltoCheckInData},
        {"alive", &DiverseService::alive},
        {"alive_get", &DiverseService::alive_get},
        {"connect", &DiverseService::connect},
        {"keepAlive", &DiverseService::keepAlive},
        {"keepAliveEx", &DiverseService::keepAliveEx},
        {"getWallpaper", &DiverseService::getWallpaper},
        {"setWallpaper", &DiverseService::setWallpaper},
        {"isCMCC", &DiverseService::isCMCC},
    });
    this->display = display;
}

DiverseService::~DiverseService()
{
    display.reset();
}

String DiverseService::getDeviceUuid()
{
    String uuid = zuza::telephony::TelephonyManager(getContext().get()).getDeviceId();
    if (uuid.isEmpty())
        uuid = ZeltoUtilities::getSerialNO();
    return uuid;
}

String DiverseService::getInstanceIDImpl()
{
    RUV_LOG(3, "getInstanceIDImpl");
    zuza::content::SystemSettings settings(getContext().get());
    String instanceId;
    {
        ScopedMutexLock lock(&instanceIdMutex());
        instanceId = settings.getCustomSetting(kInstanceIdSetting);
        if (instanceId.isEmpty()) {
            instanceId = String(ServiceUtils::generateUUID());
            settings.setCustomSetting(kInstanceIdSetting, instanceId);
        }
    }
    RUV_LOG(3, "return instanceID:%s", instanceId.string().c_str());
    return instanceId;
}

void DiverseService::getRootDeviceInfoImpl(data_binding::RootDeviceInfo& info)
{
    info.setFriendlyName(toStdString(ZeltoUtilities::getBuildMODEL()));
    info.setSerialNumber(toStdString(ZeltoUtilities::getSerialNO()));
    info.setManufacturer(toStdString(ZeltoUtilities::getBuildMANUFACTURER()));
    info.setModelDescription(toStdString(ZeltoUtilities::getBuildDEVICE()));
    info.setBrand(toStdString(ZeltoUtilities::getBuildBRAND()));
    info.setProduct(toStdString(ZeltoUtilities::getBuildPRODUCT()));
    info.setModelName(toStdString(ZeltoUtilities::getBuildMODEL()));
    info.setModelNumber(toStdString(String::format("%s/%s", ZeltoUtilities::getBuildDISPLAY().string().c_str(),
                                                   ZeltoUtilities::getBuildVERSION_RELEASE().string().c_str())));
    info.setUuid(toStdString(getDeviceUuid()));
    info.setZeltoVeldraVersion(toStdString(ZeltoUtilities::getZeltoVeldraVersion()));
}

void DiverseService::fillZeltoCheckInData(ZeltoCheckIn& checkIn)
{
    zuza::core::Context* context = getContext().get();
    for (const CheckInValue& value : kCheckInValues)
        (checkIn.*value.set)(toStdString(value.read ? value.read() : value.readWithContext(context)));
}

void DiverseService::getRootDeviceInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "DiverseService::getRootDeviceInfo Enter");
    request.cleanUpRequestBody();
    data_binding::RootDeviceInfo info;
    getRootDeviceInfoImpl(info);
    WebServiceResultObjectStream::sendObject(request, response, info);
    RUV_LOG(3, "DiverseService::getRootDeviceInfo Leave");
}

void DiverseService::getInstanceID(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "DiverseService::getInstanceID Enter");
    request.cleanUpRequestBody();
    const String instanceId = getInstanceIDImpl();
    RUV_LOG(3, "instanceID:%s", instanceId.string().c_str());
    ServiceUtils::sendResponse(request, response, 200, "text/plain", toStdString(instanceId), false);
    RUV_LOG(3, "DiverseService::getInstanceID Leave");
}

void DiverseService::getZeltoCheckInData(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "DiverseService::getZeltoCheckInData Enter");
    request.cleanUpRequestBody();
    ZeltoCheckIn checkIn;
    fillZeltoCheckInData(checkIn);
    WebServiceResultObjectStream::sendObject(request, response, checkIn);
    RUV_LOG(3, "DiverseService::getZeltoCheckInData Leave");
}

void DiverseService::alive(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    ServiceUtils::sendResponse(request, response, 200, "text/plain", "", false);
}

void DiverseService::alive_get(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    connectImpl();
    ServiceUtils::sendResponse(request, response, 200, "text/plain", "true", false);
}

void DiverseService::connect(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    connectImpl();
    ServiceUtils::sendResponse(request, response, 200, "text/plain", "", false);
}

void DiverseService::keepAlive(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    ServiceUtils::sendResponse(request, response, 200, "text/plain", toStdString(getDeviceUuid()), false);
}

void DiverseService::keepAliveEx(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    data_binding::DeviceStatus status;
    const std::unique_ptr<zuza::storage::File> root(zuza::storage::FileDirectory::getExternalStorageRootDirectoryN());
    if (root) {
        const zuza::storage::StorageManager storage(getContext().get());
        status.setSdCardMounted(ZuzaUtils::isMountedState(storage.getVolumeState(root->getAbsolutePath())));
    }
    status.setUuid(toStdString(getDeviceUuid()));
    WebServiceResultObjectStream::sendObject(request, response, status);
}

void DiverseService::getWallpaper(http::IHttpRequestChannel&, http::IHttpResponseChannel& response)
{
    const std::unique_ptr<zuza::service::WallpaperManager> manager(
        zuza::service::WallpaperManager::getInstanceN(getContext().get()));
    http::responsehead head(manager ? 200 : 500);
    if (!manager) {
        // Without a manager there is nothing to ask; the reply says so
        // instead of reading through nothing.
        RUV_LOG(5, "no wallpaper manager");
        head.addHeader(http::header::HEADER_CONTENT_LENGTH, "0");
        response.writeResponseHead(head);
        response.finishResponse();
        return;
    }
    const std::unique_ptr<zuza::graphics::Bitmap> bitmap(manager->getBitmapN());
    if (bitmap) {
        head.addHeader(http::header::HEADER_CONTENT_TYPE, "image/png");
        head.addHeader(http::header::HEADER_TRANSFER_ENCODING, "chunked");
        WebServiceOutputStream out(head, response);
        bitmap->compress(zuza::graphics::Bitmap::PNG, 100, &out);
        out.close();
    } else {
        head.addHeader(http::header::HEADER_CONTENT_LENGTH, "0");
        response.writeResponseHead(head);
    }
    response.finishResponse();
}

void DiverseService::setWallpaper(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    const boost::shared_ptr<http::requesthead> head = request.getRequestHead();
    if (!head) {
        RUV_LOG(5, "impossible error: the request-head is NULL!");
        ServiceUtils::sendResponse(request, response, 500, "", "", false);
        return;
    }
    if (head->method != "POST") {
        RUV_LOG(5, "request-method must be POST for setWallpaper");
        ServiceUtils::sendResponse(request, response, 400, "", "", false);
        return;
    }
    std::unique_ptr<zuza::graphics::Bitmap> bitmap;
    {
        WebServiceInputStream in(request);
        bitmap.reset(zuza::graphics::BitmapFactory::decodeStreamN(&in));
    }
    if (!bitmap) {
        RUV_LOG(5, "invalid picture for setting wallpaper");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid picture", false);
        return;
    }
    const std::unique_ptr<zuza::service::WallpaperManager> manager(
        zuza::service::WallpaperManager::getInstanceN(getContext().get()));
    if (!manager) {
        RUV_LOG(5, "no wallpaper manager");
        ServiceUtils::sendResponse(request, response, 500, "", "", false);
        return;
    }
    manager->setBitmap(bitmap.get());
    ServiceUtils::sendResponse(request, response, 200, "", "", false);
}

void DiverseService::isCMCC(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    ServiceUtils::sendResponse(request, response, 200, "text/plain", isCMCCDevice() ? "true" : "false", false);
}

} // namespace com_pavex_ruv
