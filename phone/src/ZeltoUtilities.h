#pragma once
// Small questions the services ask about the phone, over the phone platform:
// system properties and build values, identity numbers, the model's
// customisation values, time zone and locale, Wi-Fi, sales region.
#include <zuza/base/String.h>

typedef struct _xmlNode xmlNode;

namespace zuza::core {
class Context;
}

namespace com_pavex_ruv {

class ZeltoUtilities {
public:
    using String = zuza::base::String;

    ZeltoUtilities() = default;
    virtual ~ZeltoUtilities() = default;

    // An unset property gives the empty text, or the default.
    static String getSystemProperty(const String& key);
    static String getSystemProperty(const String& key, const String& defaultValue);

    // One system property each.
    static String getSerialNO();
    static String getPhoneIdentity();
    static String getProduct();
    static String getBuildHARDWARE();
    static String getCEVersion();
    static String getFirmwareVersion();
    static String getBuildTYPE();
    static String getBuildType();
    static String getBuildMODEL();
    static String getModelNumber();
    static String getZeltoVeldraVersion();
    static String getBuildVERSION_INCREMENTAL();
    static String getBuildVERSION_RELEASE();
    static String getBuildVERSION_SDK();
    static String getBuildVERSION_SDK_INT_VERSION_CODENAME();
    static String getBuildID();
    static String getBuildDISPLAY();
    static String getBuildPRODUCT();
    static String getBuildDEVICE();
    static String getBuildBOARD();
    static String getBuildCPU_ABI();
    static String getBuildCPU_ABI2();
    static String getBuildMANUFACTURER();
    static String getBuildBRAND();
    static String getBuildBOOTLOADER();
    static String getBuildRADIO();
    static String getRadioVersion();
    static String getBuildTAGS();
    static String getBuildFINGERPRINT();
    static String getBuildUSER();
    static String getBuildHOST();
    static String getBuildTIME();
    static String getMFlag();
    static String getAaReport();
    static String getNetworkEnvironment();
    static String getOperatorName();

    // Readers with fallbacks or fixed answers.
    static String getMID();
    static String getCID();
    static String getBootloader();
    static String getSoftwareNumber();
    static String getRadio();
    static String getClientVersion();
    static String getPhoneNumber(zuza::core::Context* context);

    // Telephony and network.
    static String getIMEI(zuza::core::Context* context);
    static String getMNC_MCC(zuza::core::Context* context);
    static String getSID(zuza::core::Context* context);
    static String getApHRAddr(zuza::core::Context* context);

    // "GMT+05:30" for an offset of five and a half hours (milliseconds).
    static String formatTimeZone(int offsetMillis);
    static String getTimeZone();
    static String getTimeZoneID();
    static String getLocale();
    static String getDeviceLanguage();

    static bool isSoldInChina(zuza::core::Context* context);
    static String getSoldArea(zuza::core::Context* context);
    static bool isOEMForZelto(zuza::core::Context* context);

    static String hashWithMD5AndFormat(const String& text);
    static String prefixWithZeroTo32Chars(const String& text);

    // Switches the phone's PC-tool disc image on or off.
    static void enableAutomount(zuza::core::Context* context, bool enable);

    // The first child element of parent named elementName whose attribute
    // attributeName has the value attributeValue (any such element when
    // attributeName is empty); null when there is none.
    static xmlNode* findSonNode(xmlNode* parent, const String& elementName, const String& attributeName,
                                const String& attributeValue);

    // An identity number for the log: all but its last four characters
    // replaced by '*'.
    static std::string maskForLog(const String& identity);
};

} // namespace com_pavex_ruv
