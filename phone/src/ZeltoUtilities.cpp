#include "ZeltoUtilities.h"

#include "RuvLog.h"

#include <zuza/base/String.h>
#include <zuza/connectivity/WifiManager.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/Cursor.h>
#include <zuza/core/Context.h>
#include <zuza/locale/Date.h>
#include <zuza/locale/GregorianCalendar.h>
#include <zuza/locale/Locale.h>
#include <zuza/locale/TimeZone.h>
#include <zuza/net/Uri.h>
#include <zuza/security/MessageDigest.h>
#include <zuza/storage/StorageManagerExt.h>
#include <zuza/system/PhoneRoot.h>
#include <zuza/system/SystemProperties.h>
#include <zuza/telephony/TelephonyManager.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace com_pavex_ruv {

using zuza::base::String;

namespace {

constexpr const char* kCustomizationFile = "/system/customize/CID/default.xml";
constexpr const char* kPackageName = "RuvZeltoSync";

String property(const char* key)
{
    return zuza::system::SystemProperties::get(key);
}

} // namespace

String ZeltoUtilities::getSystemProperty(const String& key)
{
    return zuza::system::SystemProperties::get(key);
}

String ZeltoUtilities::getSystemProperty(const String& key, const String& defaultValue)
{
    return zuza::system::SystemProperties::get(key, defaultValue);
}

String ZeltoUtilities::getSerialNO() { return property("ro.serialno"); }
String ZeltoUtilities::getPhoneIdentity() { return property("ro.gsm.imei"); }
String ZeltoUtilities::getProduct() { return property("ro.hardware"); }
String ZeltoUtilities::getBuildHARDWARE() { return property("ro.hardware"); }
String ZeltoUtilities::getCEVersion() { return property("ro.build.description"); }
String ZeltoUtilities::getFirmwareVersion() { return property("ro.build.description"); }
String ZeltoUtilities::getBuildTYPE() { return property("ro.build.type"); }
String ZeltoUtilities::getBuildType() { return property("ro.build.type"); }
String ZeltoUtilities::getBuildMODEL() { return property("ro.product.model"); }
String ZeltoUtilities::getModelNumber() { return property("ro.product.model"); }
String ZeltoUtilities::getZeltoVeldraVersion() { return property("ro.build.veldra.version"); }
String ZeltoUtilities::getBuildVERSION_INCREMENTAL() { return property("ro.build.version.incremental"); }
String ZeltoUtilities::getBuildVERSION_RELEASE() { return property("ro.build.version.release"); }
String ZeltoUtilities::getBuildVERSION_SDK() { return property("ro.build.version.sdk"); }
String ZeltoUtilities::getBuildVERSION_SDK_INT_VERSION_CODENAME() { return property("ro.build.version.codename"); }
String ZeltoUtilities::getBuildID() { return property("ro.build.id"); }
String ZeltoUtilities::getBuildDISPLAY() { return property("ro.build.display.id"); }
String ZeltoUtilities::getBuildPRODUCT() { return property("ro.product.name"); }
String ZeltoUtilities::getBuildDEVICE() { return property("ro.product.device"); }
String ZeltoUtilities::getBuildBOARD() { return property("ro.product.board"); }
String ZeltoUtilities::getBuildCPU_ABI() { return property("ro.product.cpu.abi"); }
String ZeltoUtilities::getBuildCPU_ABI2() { return property("ro.product.cpu.abi2"); }
String ZeltoUtilities::getBuildMANUFACTURER() { return property("ro.product.manufacturer"); }
String ZeltoUtilities::getBuildBRAND() { return property("ro.product.brand"); }
String ZeltoUtilities::getBuildBOOTLOADER() { return property("ro.bootloader"); }
String ZeltoUtilities::getBuildRADIO() { return property("gsm.version.baseband"); }
String ZeltoUtilities::getRadioVersion() { return property("gsm.version.baseband"); }
String ZeltoUtilities::getBuildTAGS() { return property("ro.build.tags"); }
String ZeltoUtilities::getBuildFINGERPRINT() { return property("ro.build.fingerprint"); }
String ZeltoUtilities::getBuildUSER() { return property("ro.build.user"); }
String ZeltoUtilities::getBuildHOST() { return property("ro.build.host"); }
String ZeltoUtilities::getBuildTIME() { return property("ro.build.date.utc"); }
String ZeltoUtilities::getMFlag() { return property("ro.sf"); }
String ZeltoUtilities::getAaReport() { return property("ro.aa.report"); }
String ZeltoUtilities::getNetworkEnvironment() { return property("gsm.network.type"); }
String ZeltoUtilities::getOperatorName() { return property("gsm.operator.alpha"); }

String ZeltoUtilities::getMID()
{
    const String mid = property("ro.mid");
    return mid.isEmpty() ? property("ro.boot.mid") : mid;
}

String ZeltoUtilities::getCID()
{
    const String bootCid = property("ro.boot.cid");
    return getSystemProperty("ro.cid", bootCid);
}

String ZeltoUtilities::getBootloader()
{
    const String bootloader = property("ro.bootloader");
    String flag = getSystemProperty("ro.lb", "0");
    if (flag.equals("0"))
        flag = getSystemProperty("ro.boot.lb", "0");
    if (flag.isEmpty())
        flag = "0";
    return flag.equals("1") ? String("u" + bootloader.string()) : bootloader;
}

String ZeltoUtilities::getSoftwareNumber()
{
    std::string path;
    if (zuza::system::PhoneRoot::resolve(kCustomizationFile, path)) {
        // The file is the phone's own, but it is read without the network and
        // without entity substitution all the same.
        xmlDocPtr document = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (document) {
            String number;
            xmlNode* node = xmlDocGetRootElement(document);
            node = findSonNode(node, "category", "name", "system");
            node = findSonNode(node, "module", "name", "deviceData1");
            node = findSonNode(node, "function", "", "");
            node = findSonNode(node, "set", "name", "single");
            node = findSonNode(node, "item", "name", "sw_number");
            bool found = false;
            if (node && node->children && node->children->name
                && std::strcmp(reinterpret_cast<const char*>(node->children->name), "text") == 0) {
                xmlChar* content = xmlNodeGetContent(node->children);
                number = String(content ? reinterpret_cast<const char*>(content) : "");
                xmlFree(content);
                found = true;
                RUV_LOG(3, "####SoftwareNumber From XML:%s ", number.string().c_str());
            }
            xmlFreeDoc(document);
            if (found)
                return number;
        }
    }
    return getSystemProperty("ro.product.version", "Unknown");
}

xmlNode* ZeltoUtilities::findSonNode(xmlNode* parent, const String& elementName, const String& attributeName,
                                     const String& attributeValue)
{
    if (!parent)
        return nullptr;
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !child->name
            || elementName.string() != reinterpret_cast<const char*>(child->name))
            continue;
        if (attributeName.isEmpty())
            return child;
        for (xmlAttr* attribute = child->properties; attribute; attribute = attribute->next) {
            if (!attribute->name || attributeName.string() != reinterpret_cast<const char*>(attribute->name)
                || !attribute->children)
                continue;
            xmlChar* content = xmlNodeGetContent(attribute->children);
            const bool matches = content && attributeValue.string() == reinterpret_cast<const char*>(content);
            xmlFree(content);
            if (matches)
                return child;
        }
    }
    return nullptr;
}

String ZeltoUtilities::getRadio() { return "unknown"; }
String ZeltoUtilities::getClientVersion() { return "A5.0(JB)"; }
String ZeltoUtilities::getPhoneNumber(zuza::core::Context*) { return "unknown PhoneNumber TBD"; }

String ZeltoUtilities::getIMEI(zuza::core::Context* context)
{
    return zuza::telephony::TelephonyManager(context).getDeviceId();
}

String ZeltoUtilities::getMNC_MCC(zuza::core::Context* context)
{
    return zuza::telephony::TelephonyManager(context).getNetworkOperator();
}

std::string ZeltoUtilities::maskForLog(const String& identity)
{
    std::string masked = identity.string();
    if (masked.size() > 4)
        masked.replace(0, masked.size() - 4, masked.size() - 4, '*');
    return masked;
}

String ZeltoUtilities::getSID(zuza::core::Context* context)
{
    RUV_LOG(4, "ZeltoUtilities::getSID");
    const zuza::telephony::TelephonyManager manager(context);
    const String deviceId = manager.getDeviceId();
    String subscriberId = manager.getSubscriberId();
    // Identity numbers never reach the log whole.
    RUV_LOG(4, "getDeviceId ;%s, getSubscriberId:%s", maskForLog(deviceId).c_str(), maskForLog(subscriberId).c_str());
    if (subscriberId.isEmpty())
        subscriberId = "Failed_to_TelephonyManager_getSubscriberId";
    return subscriberId;
}

String ZeltoUtilities::getApHRAddr(zuza::core::Context* context)
{
    const String bssid = zuza::connectivity::WifiManager(context).getConnectionInfo().getBSSID();
    return bssid.isEmpty() ? String("NA") : bssid;
}

String ZeltoUtilities::formatTimeZone(int offsetMillis)
{
    const int minutes = offsetMillis / 60000;
    const int absolute = std::abs(minutes);
    return String::format("GMT%s%02d:%02d", minutes >= 0 ? "+" : "-", absolute / 60, absolute % 60);
}

String ZeltoUtilities::getTimeZone()
{
    const zuza::locale::TimeZone zone = zuza::locale::GregorianCalendar::getInstance().getTimeZone();
    const zuza::locale::Date now;
    int offset = zone.getRawOffset();
    if (zone.inDaylightTime(now))
        offset += zone.getDSTSavings();
    return formatTimeZone(offset);
}

String ZeltoUtilities::getTimeZoneID()
{
    return zuza::locale::GregorianCalendar::getInstance().getTimeZone().getID();
}

String ZeltoUtilities::getLocale()
{
    return zuza::locale::Locale::getDefault().toString();
}

String ZeltoUtilities::getDeviceLanguage()
{
    return zuza::locale::Locale::getDefault().toString();
}

bool ZeltoUtilities::isSoldInChina(zuza::core::Context* context)
{
    // The updater is asked through the caller's context; without one there
    // is nobody to ask.
    const std::unique_ptr<zuza::core::ContentResolver> resolver(context ? context->getContentResolverN() : nullptr);
    if (!resolver)
        return false;
    const zuza::net::Uri uri = zuza::net::Uri::parse("content://com.android.updater/chinaskucheck");
    std::unique_ptr<zuza::storage::Cursor> cursor(resolver->queryN(uri, nullptr, nullptr, nullptr, nullptr));
    bool china = false;
    if (cursor) {
        if (cursor->moveToFirst()) {
            const String answer = cursor->getString(0);
            china = answer.trim().toLowerCase().equals("true");
        }
        cursor->close();
    }
    return china;
}

String ZeltoUtilities::getSoldArea(zuza::core::Context* context)
{
    return isSoldInChina(context) ? "china" : "worldwide";
}

bool ZeltoUtilities::isOEMForZelto(zuza::core::Context* context)
{
    return context && context->getPackageName().equals(kPackageName);
}

String ZeltoUtilities::hashWithMD5AndFormat(const String& text)
{
    if (text.isEmpty())
        return String();
    const zuza::security::MessageDigest digest(zuza::security::MessageDigest::ALGORITHM_MD5);
    const std::unique_ptr<zuza::security::ByteBuffer> result(
        digest.digestGenerateN(text.string().data(), text.string().size(), zuza::security::MessageDigest::OUTPUT_TEXT));
    const String md5(result ? reinterpret_cast<const char*>(result->getBytes()) : "");
    RUV_LOG(4, "strMd5 ;%s", md5.string().c_str());
    return prefixWithZeroTo32Chars(md5);
}

String ZeltoUtilities::prefixWithZeroTo32Chars(const String& text)
{
    RUV_LOG(4, "txt ;%s", text.string().c_str());
    if (text.isEmpty())
        return String();
    const std::string& value = text.string();
    // A text of 32 characters or more is left as it is.
    if (value.size() >= 32)
        return text;
    const String filled(std::string(32 - value.size(), '0') + value);
    RUV_LOG(4, "strBuf ;%s", filled.string().c_str());
    return filled;
}

void ZeltoUtilities::enableAutomount(zuza::core::Context* context, bool enable)
{
    RUV_LOG(3, "%s", enable ? "enable auto-mount" : "disable auto-mount");
    zuza::storage::StorageManagerExt storage(context);
    storage.setPCtoolISOEnabled(enable);
}

} // namespace com_pavex_ruv
