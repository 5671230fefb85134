// Account, application and package records: masks past 32 fields, nested
// records and lists as the phone's application service sends them.
#include "WSTestSupport.h"

#include "WSActivityInfo.h"
#include "WSApplicationInfo.h"
#include "WSArrayOfActivityInfo.h"
#include "WSArrayOfConfigurationInfo.h"
#include "WSArrayOfFeatureInfo.h"
#include "WSArrayOfInstrumentationInfo.h"
#include "WSArrayOfPermissionInfo.h"
#include "WSArrayOfProviderInfo.h"
#include "WSArrayOfServiceInfo.h"
#include "WSArrayOfSignature.h"
#include "WSArrayOfString.h"
#include "WSArrayOfint.h"
#include "WSBasicAppInfo.h"
#include "WSBundle.h"
#include "WSClassInfo.h"
#include "WSCollectionOfBasicAppInfo.h"
#include "WSConfigurationInfo.h"
#include "WSPackageInfo.h"
#include "WSParcelable_Creator.h"
#include "WSPathPermission.h"
#include "WSPatternMatcher.h"
#include "WSSignature.h"

namespace {

TEST(conduoWSPackageRecords, anApplicationRecordWithOnlyAUid)
{
    const auto app = readXML<WSApplicationInfo>("<ApplicationInfo><uid>10057</uid></ApplicationInfo>");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bitmap_1(), 0u);
    EXPECT_EQ(app->bitmap_2(), 0u);
    EXPECT_EQ(app->bitmap_3(), 16384u);
    EXPECT_EQ(app->uid(), 10057);
    EXPECT_EQ(writeXML(*app, "ApplicationInfo"),
              QByteArray(WS_DECLARATION "<ApplicationInfo" WS_NAMESPACES R"( xsi:type="ApplicationInfo">)"
                                        "<uid>10057</uid></ApplicationInfo>"));
}

TEST(conduoWSPackageRecords, applicationFieldsAtTheMaskBoundaries)
{
    const struct {
        const char* child;
        int mask;
        quint32 bits;
    } cases[] = {
        {"FLAG_UPDATED_SYSTEM_APP", 1, 1u << 31},
        {"FLAG_VM_SAFE_MODE", 2, 1u << 0},
        {"ZeltoFlags", 2, 1u << 1},
        {"nonLocalizedLabel", 2, 1u << 31},
        {"packageName", 3, 1u << 0},
        {"usedHWAcce", 3, 1u << 15},
    };
    for (const auto& c : cases) {
        const QByteArray xml = QByteArray("<a><") + c.child + ">1</" + c.child + "></a>";
        const auto app = readXML<WSApplicationInfo>(xml);
        ASSERT_TRUE(app) << c.child;
        for (int mask = 1; mask <= 3; ++mask)
            EXPECT_EQ(app->bitmap(mask), mask == c.mask ? c.bits : 0u) << c.child << " mask " << mask;
    }
}

TEST(conduoWSPackageRecords, anActivityWritesItsNestedRecordsWithTheirTypes)
{
    const auto activity = readXML<WSActivityInfo>(
        "<ActivityInfo><name>.Main</name><metaData><CONTENTS_FILE_DESCRIPTOR>1</CONTENTS_FILE_DESCRIPTOR></metaData>"
        "<applicationInfo><packageName>com.example</packageName><resourceDirs><String>/r</String></resourceDirs>"
        "</applicationInfo><CONFIG_NATIVE_BITS><int>3</int><int>4</int></CONFIG_NATIVE_BITS></ActivityInfo>");
    ASSERT_TRUE(activity);
    ASSERT_TRUE(activity->applicationInfo());
    EXPECT_EQ(activity->applicationInfo()->packageName(), QStringLiteral("com.example"));
    EXPECT_EQ(*activity->applicationInfo()->resourceDirs()->Strings(), QStringList{QStringLiteral("/r")});
    EXPECT_EQ(*activity->CONFIG_NATIVE_BITS()->ints(), (QList<qint32>{3, 4}));
    EXPECT_EQ(writeXML(*activity, "ActivityInfo"),
              QByteArray(WS_DECLARATION "<ActivityInfo" WS_NAMESPACES R"( xsi:type="ActivityInfo">)"
                                        R"(<CONFIG_NATIVE_BITS xsi:type="ArrayOfint"><int>3</int><int>4</int></CONFIG_NATIVE_BITS>)"
                                        R"(<applicationInfo xsi:type="ApplicationInfo"><packageName>com.example</packageName>)"
                                        R"(<resourceDirs xsi:type="ArrayOfString"><String>/r</String></resourceDirs>)"
                                        "</applicationInfo>"
                                        R"(<metaData xsi:type="Bundle"><CONTENTS_FILE_DESCRIPTOR>1</CONTENTS_FILE_DESCRIPTOR></metaData>)"
                                        "<name>.Main</name></ActivityInfo>"));
}

TEST(conduoWSPackageRecords, basicAppRecordsAsTheBackupEngineReadsThem)
{
    const auto app = readXML<WSBasicAppInfo>("<BasicAppInfo><flags>-32768</flags><backupAgentName/>"
                                             "<packageName>com.example</packageName></BasicAppInfo>");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->flags(), -32768);
    EXPECT_TRUE(app->flags() & (1 << 15));
    EXPECT_TRUE(app->bitmap_1() & 1u);
    EXPECT_TRUE(app->backupAgentName().isEmpty());

    const auto none = readXML<WSCollectionOfBasicAppInfo>("<BasicAppInfos></BasicAppInfos>");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->BasicAppInfos().has_value());

    // A list set without its bit is not written.
    WSArrayOfString names;
    names.setStrings(QStringList{QStringLiteral("com.example")});
    EXPECT_EQ(writeXML(names, "ArrayOfString"),
              QByteArray(WS_DECLARATION "<ArrayOfString" WS_NAMESPACES R"( xsi:type="ArrayOfString"/>)"));
    names.setBitmap_1(names.bitmap_1() | 1);
    EXPECT_EQ(writeXML(names, "ArrayOfString"),
              QByteArray(WS_DECLARATION "<ArrayOfString" WS_NAMESPACES R"( xsi:type="ArrayOfString">)"
                                        "<String>com.example</String></ArrayOfString>"));
}

TEST(conduoWSPackageRecords, packageMasksSplitAfterThirtyTwoFields)
{
    const auto onlyVersion = readXML<WSPackageInfo>("<PackageInfo><versionName>1.0</versionName></PackageInfo>");
    ASSERT_TRUE(onlyVersion);
    EXPECT_EQ(onlyVersion->bitmap_1(), 0u);
    EXPECT_EQ(onlyVersion->bitmap_2(), 2u);
    EXPECT_EQ(onlyVersion->versionName(), QStringLiteral("1.0"));

    const auto signedPackage = readXML<WSPackageInfo>(
        "<PackageInfo><versionCode>3</versionCode><signatures><Signature><junk>1</junk></Signature></signatures>"
        "<sharedUserLabel>7</sharedUserLabel></PackageInfo>");
    ASSERT_TRUE(signedPackage);
    EXPECT_EQ(signedPackage->bitmap_1(), 1u << 31 | 1u << 30);
    EXPECT_EQ(signedPackage->bitmap_2(), 1u);
    EXPECT_EQ(writeXML(*signedPackage, "PackageInfo"),
              QByteArray(WS_DECLARATION "<PackageInfo" WS_NAMESPACES R"( xsi:type="PackageInfo">)"
                                        "<sharedUserLabel>7</sharedUserLabel>"
                                        R"(<signatures xsi:type="ArrayOfSignature"><Signature xsi:type="Signature"/></signatures>)"
                                        "<versionCode>3</versionCode></PackageInfo>"));
}

TEST(conduoWSPackageRecords, aFullPackageWritesThirtyTwoChildrenInTableOrder)
{
    WSPackageInfo package;
    package.setCREATOR(std::make_shared<WSParcelable_Creator>());
    package.setActivities(std::make_shared<WSArrayOfActivityInfo>());
    package.setApplicationInfo(std::make_shared<WSApplicationInfo>());
    package.setConfigPreferences(std::make_shared<WSArrayOfConfigurationInfo>());
    package.setGids(std::make_shared<WSArrayOfint>());
    package.setInstrumentation(std::make_shared<WSArrayOfInstrumentationInfo>());
    package.setPermissions(std::make_shared<WSArrayOfPermissionInfo>());
    package.setProviders(std::make_shared<WSArrayOfProviderInfo>());
    package.setReceivers(std::make_shared<WSArrayOfActivityInfo>());
    package.setReqFeatures(std::make_shared<WSArrayOfFeatureInfo>());
    package.setRequestedPermissions(std::make_shared<WSArrayOfString>());
    package.setRequestedPermissionsFlags(std::make_shared<WSArrayOfint>());
    package.setServices(std::make_shared<WSArrayOfServiceInfo>());
    package.setSignatures(std::make_shared<WSArrayOfSignature>());
    package.setZeltosdkVer(QStringLiteral("2.1"));
    package.setFirstInstallTime(1400000000000LL);
    package.setVersionCode(9);
    package.setBitmap_1(0xffffffffu);
    package.setBitmap_2(0);

    const auto element = package.toXML(QStringLiteral("PackageInfo"));
    ASSERT_EQ(element->children().size(), 32u);
    const auto& fields = WSPackageInfo::staticClassInfo().fields();
    for (std::size_t k = 0; k < 32; ++k)
        EXPECT_EQ(element->children()[k]->name(), fields[k].elementName) << k;
    EXPECT_EQ(element->children()[14]->name(), QStringLiteral("zeltosdkVer"));
    EXPECT_EQ(element->children()[14]->stringValue(), QStringLiteral("2.1"));
    EXPECT_EQ(element->children()[12]->stringValue(), QStringLiteral("1400000000000"));
    EXPECT_EQ(element->children()[31]->name(), QStringLiteral("signatures"));
}

TEST(conduoWSPackageRecords, configurationPreferencesAreANestedTypedList)
{
    const auto package = readXML<WSPackageInfo>(
        "<PackageInfo><configPreferences><ConfigurationInfo><reqGlEsVersion>131072</reqGlEsVersion>"
        "</ConfigurationInfo><other/><ConfigurationInfo/></configPreferences></PackageInfo>");
    ASSERT_TRUE(package);
    ASSERT_TRUE(package->configPreferences());
    const auto preferences = package->configPreferences()->ConfigurationInfos();
    ASSERT_TRUE(preferences.has_value());
    ASSERT_EQ(preferences->size(), 2);
    EXPECT_EQ(preferences->at(0)->reqGlEsVersion(), 131072);
    EXPECT_EQ(writeXML(*package, "PackageInfo"),
              QByteArray(WS_DECLARATION "<PackageInfo" WS_NAMESPACES R"( xsi:type="PackageInfo">)"
                                        R"(<configPreferences xsi:type="ArrayOfConfigurationInfo">)"
                                        R"(<ConfigurationInfo xsi:type="ConfigurationInfo"><reqGlEsVersion>131072</reqGlEsVersion></ConfigurationInfo>)"
                                        R"(<ConfigurationInfo xsi:type="ConfigurationInfo"/>)"
                                        "</configPreferences></PackageInfo>"));
}

TEST(conduoWSPackageRecords, constantOnlyRecordsIgnoreWhatTheirTablesDoNotName)
{
    const QByteArray body = "<CONTENTS_FILE_DESCRIPTOR>1</CONTENTS_FILE_DESCRIPTOR><path>/x</path>"
                            "<permission>p</permission><PATTERN_LITERAL>0</PATTERN_LITERAL>";
    const auto path = readXML<WSPathPermission>("<p>" + body + "</p>");
    const auto pattern = readXML<WSPatternMatcher>("<p>" + body + "</p>");
    const auto signature = readXML<WSSignature>("<p>" + body + "</p>");
    ASSERT_TRUE(path && pattern && signature);
    EXPECT_EQ(path->bitmap_1(), 1u | 1u << 3);
    EXPECT_EQ(pattern->bitmap_1(), 1u | 1u << 3);
    EXPECT_EQ(signature->bitmap_1(), 1u);
    EXPECT_EQ(writeXML(*signature, "Signature"),
              QByteArray(WS_DECLARATION "<Signature" WS_NAMESPACES R"( xsi:type="Signature">)"
                                        "<CONTENTS_FILE_DESCRIPTOR>1</CONTENTS_FILE_DESCRIPTOR></Signature>"));
}

} // namespace
