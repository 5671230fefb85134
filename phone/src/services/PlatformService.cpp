#include "services/PlatformService.h"

#include "RuvLog.h"
#include "ServiceUtils.h"
#include "WebServiceInputObjectStream.h"
#include "WebServiceResultObjectStream.h"
#include "ZeltoUtilities.h"
#include "data_binding/ApkInfo.h"
#include "data_binding/PlatformInfo.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/ZeltoPlatformInfo.h"
#include "http/IHttpRequestChannel.h"
#include "http/responsehead.h"

#include <zuza/core/Context.h>
#include <zuza/core/PackageManager.h>

namespace com_pavex_ruv {

using data_binding::PlatformInfo;

namespace {

// The build values in the order they are written.
struct BuildValue {
    void (PlatformInfo::*set)(const std::string&);
    zuza::base::String (*read)();
};
const BuildValue kBuildValues[] = {
    {&PlatformInfo::setBuildBOARD, &ZeltoUtilities::getBuildBOARD},
    {&PlatformInfo::setBuildBRAND, &ZeltoUtilities::getBuildBRAND},
    {&PlatformInfo::setBuildDEVICE, &ZeltoUtilities::getBuildDEVICE},
    {&PlatformInfo::setBuildDISPLAY, &ZeltoUtilities::getBuildDISPLAY},
    {&PlatformInfo::setBuildFINGERPRINT, &ZeltoUtilities::getBuildFINGERPRINT},
    {&PlatformInfo::setBuildHOST, &ZeltoUtilities::getBuildHOST},
    {&PlatformInfo::setBuildID, &ZeltoUtilities::getBuildID},
    {&PlatformInfo::setBuildMODEL, &ZeltoUtilities::getBuildMODEL},
    {&PlatformInfo::setBuildPRODUCT, &ZeltoUtilities::getBuildPRODUCT},
    {&PlatformInfo::setBuildTAGS, &ZeltoUtilities::getBuildTAGS},
    {&PlatformInfo::setBuildTYPE, &ZeltoUtilities::getBuildTYPE},
    {&PlatformInfo::setBuildUSER, &ZeltoUtilities::getBuildUSER},
    {&PlatformInfo::setBuildTIME, &ZeltoUtilities::getBuildTIME},
    {&PlatformInfo::setBuildVERSION_INCREMENTAL, &ZeltoUtilities::getBuildVERSION_INCREMENTAL},
    {&PlatformInfo::setBuildVERSION_RELEASE, &ZeltoUtilities::getBuildVERSION_RELEASE},
    {&PlatformInfo::setBuildVERSION_SDK, &ZeltoUtilities::getBuildVERSION_SDK},
};

} // namespace

PlatformService::PlatformService(const boost::shared_ptr<zuza::core::Context>& context) : RuvServiceBase(context)
{
    registerServiceFuncs<PlatformService>(this, {
        {"getApkVersion", &PlatformService::getApkVersion},
        {"getPlatformInfo", &PlatformService::getPlatformInfo},
        {"getZeltoPlatformInfo", &PlatformService::getZeltoPlatformInfo},
        {"getSystemProperty", &PlatformService::getSystemProperty},
    });
}

PlatformService::~PlatformService() = default;

void PlatformService::getApkVersion(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "PlatformService::getApkVersion Enter");
    request.cleanUpRequestBody();
    const zuza::base::String packageName = getContext()->getPackageName();
    const zuza::core::PackageManager manager(getContext().get());
    const zuza::core::PackageInfo info = manager.getPackageInfo(packageName, 0);
    data_binding::ApkInfo apkInfo;
    apkInfo.setAndroidVersionCode(info.getVersionCode());
    apkInfo.setAndroidVersion(toStdString(info.getVersionName()));
    apkInfo.setAndroidPackage(toStdString(info.getPackageName()));
    RUV_LOG(3, "pkgInfo.getPackageName():%s", toStdString(info.getPackageName()).c_str());
    WebServiceResultObjectStream::sendObject(request, response, apkInfo);
    RUV_LOG(3, "PlatformService::getApkVersion Leave");
}

void PlatformService::getPlatformInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "PlatformService::getPlatformInfo Enter");
    request.cleanUpRequestBody();
    PlatformInfo info;
    for (const BuildValue& value : kBuildValues)
        (info.*value.set)(toStdString(value.read()));
    WebServiceResultObjectStream::sendObject(request, response, info);
    RUV_LOG(3, "PlatformService::getPlatformInfo Leave");
}

void PlatformService::getZeltoPlatformInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "PlatformService::getZeltoPlatformInfo Enter");
    request.cleanUpRequestBody();
    data_binding::ZeltoPlatformInfo info;
    const zuza::base::String veldraVersion = ZeltoUtilities::getZeltoVeldraVersion();
    const zuza::base::String phoneNumber = ZeltoUtilities::getPhoneNumber(getContext().get());
    const zuza::base::String softwareNumber = ZeltoUtilities::getSoftwareNumber();
    info.setVeldraVersion(toStdString(veldraVersion));
    info.setPhoneNumber(toStdString(phoneNumber));
    info.setSoftwareNumber(toStdString(softwareNumber));
    WebServiceResultObjectStream::sendObject(request, response, info);
    RUV_LOG(3, "PlatformService::getZeltoPlatformInfo Leave");
}

void PlatformService::getSystemProperty(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    std::string propName;
    {
        WebServiceInputObjectStream input(request);
        input.getParameter("propName", propName);
    }
    request.cleanUpRequestBody();
    if (propName.empty()) {
        RUV_LOG(5, "invalid prop name");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid prop name", false);
        return;
    }
    data_binding::SimpleRootObject<std::string> result(data_binding::AbsoluteXmlName("", "PSSystemProperty"));
    result.setValue(toStdString(ZeltoUtilities::getSystemProperty(propName)));
    WebServiceResultObjectStream::sendObject(request, response, result);
}

} // namespace com_pavex_ruv
