// Every record class of the family against the rules its table must keep,
// and the read-and-write-back normalisation of the mechanism over each table.
#include "WSTestSupport.h"

#include "WSClassInfo.h"
#include "WSTextConversions.h"

#include "WSActivityInfo.h"
#include "WSApplicationInfo.h"
#include "WSArrayOfActivityInfo.h"
#include "WSArrayOfBrowserSearch.h"
#include "WSArrayOfConfigurationInfo.h"
#include "WSArrayOfFeatureInfo.h"
#include "WSArrayOfInstrumentationInfo.h"
#include "WSArrayOfPathPermission.h"
#include "WSArrayOfPatternMatcher.h"
#include "WSArrayOfPermissionInfo.h"
#include "WSArrayOfProviderInfo.h"
#include "WSArrayOfServiceInfo.h"
#include "WSArrayOfSignature.h"
#include "WSArrayOfString.h"
#include "WSArrayOfint.h"
#include "WSBasicAppInfo.h"
#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSBrowserSearch.h"
#include "WSBundle.h"
#include "WSCollectionOfApplicationInfo.h"
#include "WSCollectionOfBasicAppInfo.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfPSAccountInformation.h"
#include "WSCollectionOfPSSyncAdapterTypeInfo.h"
#include "WSCollectionOfPackageInfo.h"
#include "WSCollectionOfString.h"
#include "WSConfigurationInfo.h"
#include "WSFeatureInfo.h"
#include "WSFolderSupported.h"
#include "WSInstrumentationInfo.h"
#include "WSPSAccountInformation.h"
#include "WSPSSyncAdapterTypeInfo.h"
#include "WSPackageInfo.h"
#include "WSParcelable_Creator.h"
#include "WSPathPermission.h"
#include "WSPatternMatcher.h"
#include "WSPermissionInfo.h"
#include "WSProviderInfo.h"
#include "WSServiceInfo.h"
#include "WSSignature.h"

#include <QSet>

namespace {

struct RecordClass {
    const char* className;
    const WSClassInfo& (*classInfo)();
};

const RecordClass recordClasses[] = {
    {"WSActivityInfo", &WSActivityInfo::staticClassInfo},
    {"WSApplicationInfo", &WSApplicationInfo::staticClassInfo},
    {"WSArrayOfActivityInfo", &WSArrayOfActivityInfo::staticClassInfo},
    {"WSArrayOfBrowserSearch", &WSArrayOfBrowserSearch::staticClassInfo},
    {"WSArrayOfConfigurationInfo", &WSArrayOfConfigurationInfo::staticClassInfo},
    {"WSArrayOfFeatureInfo", &WSArrayOfFeatureInfo::staticClassInfo},
    {"WSArrayOfInstrumentationInfo", &WSArrayOfInstrumentationInfo::staticClassInfo},
    {"WSArrayOfPathPermission", &WSArrayOfPathPermission::staticClassInfo},
    {"WSArrayOfPatternMatcher", &WSArrayOfPatternMatcher::staticClassInfo},
    {"WSArrayOfPermissionInfo", &WSArrayOfPermissionInfo::staticClassInfo},
    {"WSArrayOfProviderInfo", &WSArrayOfProviderInfo::staticClassInfo},
    {"WSArrayOfServiceInfo", &WSArrayOfServiceInfo::staticClassInfo},
    {"WSArrayOfSignature", &WSArrayOfSignature::staticClassInfo},
    {"WSArrayOfString", &WSArrayOfString::staticClassInfo},
    {"WSArrayOfint", &WSArrayOfint::staticClassInfo},
    {"WSBasicAppInfo", &WSBasicAppInfo::staticClassInfo},
    {"WSBrowserBookmark", &WSBrowserBookmark::staticClassInfo},
    {"WSBrowserBookmarkZelto", &WSBrowserBookmarkZelto::staticClassInfo},
    {"WSBrowserSearch", &WSBrowserSearch::staticClassInfo},
    {"WSBundle", &WSBundle::staticClassInfo},
    {"WSCollectionOfApplicationInfo", &WSCollectionOfApplicationInfo::staticClassInfo},
    {"WSCollectionOfBasicAppInfo", &WSCollectionOfBasicAppInfo::staticClassInfo},
    {"WSCollectionOfBrowserBookmark", &WSCollectionOfBrowserBookmark::staticClassInfo},
    {"WSCollectionOfBrowserBookmarkZelto", &WSCollectionOfBrowserBookmarkZelto::staticClassInfo},
    {"WSCollectionOfLong", &WSCollectionOfLong::staticClassInfo},
    {"WSCollectionOfPSAccountInformation", &WSCollectionOfPSAccountInformation::staticClassInfo},
    {"WSCollectionOfPSSyncAdapterTypeInfo", &WSCollectionOfPSSyncAdapterTypeInfo::staticClassInfo},
    {"WSCollectionOfPackageInfo", &WSCollectionOfPackageInfo::staticClassInfo},
    {"WSCollectionOfString", &WSCollectionOfString::staticClassInfo},
    {"WSConfigurationInfo", &WSConfigurationInfo::staticClassInfo},
    {"WSFeatureInfo", &WSFeatureInfo::staticClassInfo},
    {"WSFolderSupported", &WSFolderSupported::staticClassInfo},
    {"WSInstrumentationInfo", &WSInstrumentationInfo::staticClassInfo},
    {"WSPSAccountInformation", &WSPSAccountInformation::staticClassInfo},
    {"WSPSSyncAdapterTypeInfo", &WSPSSyncAdapterTypeInfo::staticClassInfo},
    {"WSPackageInfo", &WSPackageInfo::staticClassInfo},
    {"WSParcelable_Creator", &WSParcelable_Creator::staticClassInfo},
    {"WSPathPermission", &WSPathPermission::staticClassInfo},
    {"WSPatternMatcher", &WSPatternMatcher::staticClassInfo},
    {"WSPermissionInfo", &WSPermissionInfo::staticClassInfo},
    {"WSProviderInfo", &WSProviderInfo::staticClassInfo},
    {"WSServiceInfo", &WSServiceInfo::staticClassInfo},
    {"WSSignature", &WSSignature::staticClassInfo},
};

TEST(conduoWSClassTables, everyTableKeepsTheFamilyRules)
{
    for (const RecordClass& record : recordClasses) {
        SCOPED_TRACE(record.className);
        const WSClassInfo& info = record.classInfo();
        // The class name is "WS" plus the type name with "." written "_".
        EXPECT_EQ(QStringLiteral("WS") + QString(info.typeName()).replace(QLatin1Char('.'), QLatin1Char('_')),
                  QString::fromLatin1(record.className));
        EXPECT_EQ(info.maskCount(), (info.fieldCount() + 31) / 32);
        QSet<QString> elements;
        for (int k = 0; k < info.fieldCount(); ++k) {
            const WSFieldInfo& field = info.fields()[std::size_t(k)];
            SCOPED_TRACE(field.property.toStdString());
            EXPECT_EQ(field.mask, k / 32 + 1);
            EXPECT_EQ(field.bit, k % 32);
            EXPECT_FALSE(elements.contains(field.elementName));
            elements.insert(field.elementName);
            const bool nests = field.kind == WSKind::Object || field.kind == WSKind::ObjectList;
            EXPECT_EQ(nests, field.objectClass != nullptr);
            switch (info.shape()) {
            case WSShape::Record: {
                EXPECT_FALSE(field.isList());
                QString property = field.elementName;
                property.replace(QLatin1Char('.'), QLatin1Char('_'));
                if (property == u"id" || property == u"Protocol")
                    property.prepend(QLatin1Char('_'));
                EXPECT_EQ(field.property, property);
                EXPECT_FALSE(field.elementName.isEmpty());
                break;
            }
            case WSShape::ListWrapper:
                EXPECT_EQ(info.fieldCount(), 1);
                EXPECT_TRUE(field.isList());
                EXPECT_FALSE(field.elementName.isEmpty());
                break;
            case WSShape::TextType:
                EXPECT_EQ(info.fieldCount(), 1);
                EXPECT_EQ(field.property, QStringLiteral("content"));
                EXPECT_EQ(field.place, WSPlace::OwnText);
                break;
            case WSShape::Empty:
                ADD_FAILURE() << "an empty record has no field";
            }
        }
    }
}

// The input child for a field, its written form, and a second child of the
// same name that reading must ignore.
struct Sample {
    QString input;
    QString written;
};

Sample sampleFor(const WSFieldInfo& field, int k)
{
    switch (field.kind) {
    case WSKind::Int:
        return {QStringLiteral("  +%1abc").arg(k), QString::number(k)};
    case WSKind::LongLong:
        return {QStringLiteral("-1099511627776"), QStringLiteral("-1099511627776")};
    case WSKind::Float:
        return {QStringLiteral("1.5e0x"), QStringLiteral("1.500000")};
    case WSKind::Bool:
        return {QStringLiteral("Yes"), QStringLiteral("true")};
    default: {
        const QString value = QStringLiteral("t%1 & <x>").arg(k);
        return {value, field.writeEscape ? field.writeEscape(value) : value};
    }
    }
}

std::unique_ptr<WSXMLElement> child(const QString& name, const QString& text)
{
    auto element = std::make_unique<WSXMLElement>(name);
    element->setStringValue(text);
    return element;
}

void appendTyped(WSXMLElement& parent, const QString& name, const WSClassInfo& nested)
{
    auto element = std::make_unique<WSXMLElement>(name);
    element->addAttribute({QStringLiteral("xsi:type"), QString::fromLatin1(orbilo::XmlSchemaInstanceNamespace),
                           nested.typeName()});
    parent.addChild(std::move(element));
}

// Builds, for one class, an element with every field (children in reverse
// table order, each followed by a decoy of the same name, plus an unknown
// child), and the element that writing the read object back must give.
void buildCase(const WSClassInfo& info, WSXMLElement& input, WSXMLElement& expected)
{
    expected.addAttribute({QStringLiteral("xsi:type"), QString::fromLatin1(orbilo::XmlSchemaInstanceNamespace),
                           info.typeName()});
    input.addChild(child(QStringLiteral("unknownChild"), QStringLiteral("1")));
    if (info.shape() == WSShape::TextType) {
        const WSFieldInfo& field = info.fields().front();
        input.setStringValue(QStringLiteral("  42 "));
        const QString text = QStringLiteral("  42 ");
        expected.setStringValue(field.kind == WSKind::Text ? text
                                : field.kind == WSKind::Bool ? QStringLiteral("true")
                                                             : QStringLiteral("42"));
        return;
    }
    if (info.shape() == WSShape::ListWrapper) {
        const WSFieldInfo& field = info.fields().front();
        const QString& item = field.elementName;
        switch (field.kind) {
        case WSKind::ObjectList:
            input.addChild(std::make_unique<WSXMLElement>(item));
            input.addChild(std::make_unique<WSXMLElement>(item));
            appendTyped(expected, item, field.objectClass());
            appendTyped(expected, item, field.objectClass());
            break;
        case WSKind::TextList:
            input.addChild(child(item, QStringLiteral("a&b")));
            input.addChild(child(item, QString()));
            expected.addChild(child(item, QStringLiteral("a&b")));
            expected.addChild(child(item, QString()));
            break;
        case WSKind::IntList:
            input.addChild(child(item, QStringLiteral(" 7x")));
            input.addChild(child(item, QStringLiteral("-")));
            expected.addChild(child(item, QStringLiteral("7")));
            expected.addChild(child(item, QStringLiteral("0")));
            break;
        default:
            input.addChild(child(item, QStringLiteral("1099511627776")));
            expected.addChild(child(item, QStringLiteral("1099511627776")));
        }
        return;
    }
    for (int k = info.fieldCount() - 1; k >= 0; --k) {
        const WSFieldInfo& field = info.fields()[std::size_t(k)];
        if (field.kind == WSKind::Object) {
            input.addChild(std::make_unique<WSXMLElement>(field.elementName));
        } else {
            input.addChild(child(field.elementName, sampleFor(field, k).input));
        }
        input.addChild(child(field.elementName, QStringLiteral("decoy")));
    }
    for (int k = 0; k < info.fieldCount(); ++k) {
        const WSFieldInfo& field = info.fields()[std::size_t(k)];
        if (field.kind == WSKind::Object)
            appendTyped(expected, field.elementName, field.objectClass());
        else
            expected.addChild(child(field.elementName, sampleFor(field, k).written));
    }
}

TEST(conduoWSClassTables, readingAndWritingBackGivesEachFieldOnceInTableOrder)
{
    for (const RecordClass& record : recordClasses) {
        SCOPED_TRACE(record.className);
        const WSClassInfo& info = record.classInfo();
        WSXMLElement input(QStringLiteral("r"));
        WSXMLElement expected(QStringLiteral("r"));
        buildCase(info, input, expected);

        OBLError error;
        const WSObjectPtr object = WSObject::readFromXML(info, input, &error);
        ASSERT_TRUE(object);
        EXPECT_EQ(&object->classInfo(), &info);
        for (int mask = 1; mask <= info.maskCount(); ++mask) {
            const int fieldsInMask = std::min(32, info.fieldCount() - (mask - 1) * 32);
            const quint32 all = fieldsInMask == 32 ? 0xffffffffu : (1u << fieldsInMask) - 1;
            EXPECT_EQ(object->bitmap(mask), all) << "mask " << mask;
        }
        EXPECT_EQ(WSXMLDocument::XMLDataWithRootElement(*object->toXML(QStringLiteral("r"))),
                  WSXMLDocument::XMLDataWithRootElement(expected));

        // A new object has every mask 0 and writes no child.
        const WSObjectPtr fresh = info.create();
        for (int mask = 1; mask <= info.maskCount(); ++mask)
            EXPECT_EQ(fresh->bitmap(mask), 0u);
        EXPECT_TRUE(fresh->toXML(QStringLiteral("r"))->children().empty());
    }
}

} // namespace
