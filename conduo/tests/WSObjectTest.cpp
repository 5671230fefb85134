// The shared mechanics of every web-service object: masks, reading, writing.
#include "WSTestSupport.h"

#include "WSAddContentResult.h"
#include "WSArrayOfint.h"
#include "WSBundle.h"
#include "WSClassInfo.h"
#include "WSCollectionOfFile.h"
#include "WSCollectionOfMMSAddr.h"
#include "WSCollectionOfMMSPart.h"
#include "WSCollectionOfPSAccountInformation.h"
#include "WSCollectionOfString.h"
#include "WSFile.h"
#include "WSFileNames.h"
#include "WSHttpBasicCredential.h"
#include "WSMMSAddr.h"
#include "WSMMSMessage.h"
#include "WSMMSPart.h"
#include "WSPSAccountInformation.h"
#include "WSPSSyncAdapterTypeInfo.h"
#include "WSParcelable_Creator.h"
#include "WSSMSMessage.h"

#include <functional>

namespace {

TEST(conduoWSObject, readsAndWritesTheSyncAdapterExample)
{
    const auto info = readXML<WSPSSyncAdapterTypeInfo>(
        "<x><accounttype>com.google</accounttype><isUserVisible>true</isUserVisible></x>");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->bitmap_1(), 5u);
    EXPECT_EQ(info->accounttype(), QStringLiteral("com.google"));
    EXPECT_TRUE(info->authority().isNull());
    EXPECT_TRUE(info->isUserVisible());
    EXPECT_FALSE(info->supportsUploading());
    EXPECT_EQ(writeXML(*info, "syncAdapterTypeInfo"),
              QByteArray(WS_DECLARATION "<syncAdapterTypeInfo" WS_NAMESPACES R"( xsi:type="PSSyncAdapterTypeInfo">)"
                                        "<accounttype>com.google</accounttype><isUserVisible>true</isUserVisible>"
                                        "</syncAdapterTypeInfo>"));
}

TEST(conduoWSObject, anEmptyElementGivesAnAbsentRecordAndWritesOnlyItsType)
{
    const auto bundle = readXML<WSBundle>("<Bundle/>");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bitmap_1(), 0u);
    EXPECT_EQ(bundle->CONTENTS_FILE_DESCRIPTOR(), 0);
    EXPECT_FALSE(bundle->CREATOR());
    EXPECT_EQ(writeXML(*bundle, "metaData"), QByteArray(WS_DECLARATION "<metaData" WS_NAMESPACES R"( xsi:type="Bundle"/>)"));
}

TEST(conduoWSObject, readingTakesTheFirstChildOfANameAndConvertsLeniently)
{
    const auto info = readXML<WSPSSyncAdapterTypeInfo>("<x><accounttype>first</accounttype>"
                                                       "<accounttype>second</accounttype><unknown>1</unknown>"
                                                       "<isUserVisible>yes</isUserVisible>"
                                                       "<supportsUploading/><authority/></x>");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->bitmap_1(), 15u);
    EXPECT_EQ(info->accounttype(), QStringLiteral("first"));
    EXPECT_TRUE(info->isUserVisible());
    EXPECT_FALSE(info->supportsUploading());
    EXPECT_TRUE(info->authority().isEmpty());
    EXPECT_FALSE(info->authority().isNull());

    const auto bundle = readXML<WSBundle>("<b><CONTENTS_FILE_DESCRIPTOR>12abc</CONTENTS_FILE_DESCRIPTOR>"
                                          "<PARCELABLE_WRITE_RETURN_VALUE>-99999999999</PARCELABLE_WRITE_RETURN_VALUE></b>");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->CONTENTS_FILE_DESCRIPTOR(), 12);
    EXPECT_EQ(bundle->PARCELABLE_WRITE_RETURN_VALUE(), -2147483647 - 1);
}

TEST(conduoWSObject, writingFollowsTheMasksAndTheTableOrderNotTheValuesOrTheirOrder)
{
    WSPSSyncAdapterTypeInfo info;
    info.setSupportsUploading(true);
    info.setAuthority(QStringLiteral("com.android.contacts"));
    info.setAccounttype(QStringLiteral("com.google"));
    EXPECT_EQ(info.bitmap_1(), 0u); // setters never touch a mask
    EXPECT_EQ(writeXML(info, "i"), QByteArray(WS_DECLARATION "<i" WS_NAMESPACES R"( xsi:type="PSSyncAdapterTypeInfo"/>)"));

    info.setBitmap_1(info.bitmap_1() | 1u << 3 | 1u << 1);
    EXPECT_EQ(writeXML(info, "i"),
              QByteArray(WS_DECLARATION "<i" WS_NAMESPACES R"( xsi:type="PSSyncAdapterTypeInfo">)"
                                        "<authority>com.android.contacts</authority>"
                                        "<supportsUploading>true</supportsUploading></i>"));
    // A present field that was never set writes its initial value.
    info.setBitmap_1(1u << 2);
    EXPECT_EQ(writeXML(info, "i"), QByteArray(WS_DECLARATION "<i" WS_NAMESPACES R"( xsi:type="PSSyncAdapterTypeInfo">)"
                                                             "<isUserVisible>false</isUserVisible></i>"));
}

TEST(conduoWSObject, nestedObjectsAndListItemsCarryTheirOwnTypes)
{
    const auto bundle = readXML<WSBundle>("<metaData><CREATOR>creator</CREATOR><EMPTY/></metaData>");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bitmap_1(), 6u);
    ASSERT_TRUE(bundle->CREATOR());
    EXPECT_EQ(bundle->CREATOR()->content(), QStringLiteral("creator"));
    ASSERT_TRUE(bundle->EMPTY());
    EXPECT_EQ(bundle->EMPTY()->bitmap_1(), 0u);
    EXPECT_EQ(writeXML(*bundle, "metaData"),
              QByteArray(WS_DECLARATION "<metaData" WS_NAMESPACES R"( xsi:type="Bundle">)"
                                        R"(<CREATOR xsi:type="Parcelable.Creator">creator</CREATOR>)"
                                        R"(<EMPTY xsi:type="Bundle"/></metaData>)"));

    WSCollectionOfPSAccountInformation accounts;
    auto account = std::make_shared<WSPSAccountInformation>();
    account->setAccountname(QStringLiteral("a@b"));
    account->setBitmap_1(1);
    accounts.setAccountInformations(QList<std::shared_ptr<WSPSAccountInformation>>{account});
    accounts.setBitmap_1(1);
    EXPECT_EQ(writeXML(accounts, "AccountInformations"),
              QByteArray(WS_DECLARATION "<AccountInformations" WS_NAMESPACES
                                        R"( xsi:type="CollectionOfPSAccountInformation">)"
                                        R"(<accountInformation xsi:type="PSAccountInformation">)"
                                        "<accountname>a@b</accountname></accountInformation></AccountInformations>"));
}

TEST(conduoWSObject, listWrappersKeepAbsentAndEmptyListsApart)
{
    const auto none = readXML<WSCollectionOfString>("<c><other>x</other><part2/></c>");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->bitmap_1(), 0u);
    EXPECT_FALSE(none->parts().has_value());

    const auto parts = readXML<WSCollectionOfString>("<c><part>a</part><x/><part/><part>c</part></c>");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->bitmap_1(), 1u);
    ASSERT_TRUE(parts->parts().has_value());
    EXPECT_EQ(*parts->parts(), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
    EXPECT_FALSE(parts->parts()->at(1).isNull());

    WSCollectionOfString empty;
    empty.setParts(QStringList());
    empty.setBitmap_1(1);
    EXPECT_EQ(writeXML(empty, "c"), QByteArray(WS_DECLARATION "<c" WS_NAMESPACES R"( xsi:type="CollectionOfString"/>)"));

    const auto ints = readXML<WSArrayOfint>("<a><int>5</int><int>five</int><int>-1</int></a>");
    ASSERT_TRUE(ints);
    EXPECT_EQ(*ints->ints(), (QList<qint32>{5, 0, -1}));
    EXPECT_EQ(writeXML(*ints, "gids"), QByteArray(WS_DECLARATION "<gids" WS_NAMESPACES R"( xsi:type="ArrayOfint">)"
                                                                 "<int>5</int><int>0</int><int>-1</int></gids>"));
}

TEST(conduoWSObject, aStringCollectionReadsUnderACallersItemName)
{
    const auto root = parseXML("<Files><file>/a</file><part>no</part><file>/b</file></Files>");
    ASSERT_TRUE(root);
    const auto files = WSCollectionOfString::initFromXML(*root, QStringLiteral("file"));
    ASSERT_TRUE(files);
    EXPECT_EQ(*files->parts(), (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
}

TEST(conduoWSObject, aTextTypeIsAlwaysPresentWhenRead)
{
    const auto creator = readXML<WSParcelable_Creator>("<CREATOR/>");
    ASSERT_TRUE(creator);
    EXPECT_EQ(creator->bitmap_1(), 1u);
    EXPECT_TRUE(creator->content().isEmpty());
    EXPECT_FALSE(creator->content().isNull());
    EXPECT_EQ(writeXML(*creator, "CREATOR"),
              QByteArray(WS_DECLARATION "<CREATOR" WS_NAMESPACES R"( xsi:type="Parcelable.Creator"/>)"));

    WSParcelable_Creator unset;
    unset.setContent(QStringLiteral("ignored"));
    EXPECT_EQ(writeXML(unset, "CREATOR"),
              QByteArray(WS_DECLARATION "<CREATOR" WS_NAMESPACES R"( xsi:type="Parcelable.Creator"/>)"));
}

QByteArray bundleChain(int levels)
{
    QByteArray xml;
    for (int i = 0; i < levels; ++i)
        xml += "<EMPTY>";
    for (int i = 0; i < levels; ++i)
        xml += "</EMPTY>";
    return xml;
}

TEST(conduoWSObject, readsNestedBundlesUpToTheDepthCapAndRefusesDeeperTrees)
{
    const QByteArray deepest = bundleChain(WSXMLDocument::maximumDepth);
    const auto bundle = readXML<WSBundle>(deepest);
    ASSERT_TRUE(bundle);
    int levels = 1;
    for (auto b = bundle; (b = b->EMPTY());)
        ++levels;
    EXPECT_EQ(levels, WSXMLDocument::maximumDepth);
    // Written back, each level is EMPTY of type Bundle.
    QByteArray expected = WS_DECLARATION "<EMPTY" WS_NAMESPACES R"( xsi:type="Bundle">)";
    for (int i = 1; i < WSXMLDocument::maximumDepth - 1; ++i)
        expected += R"(<EMPTY xsi:type="Bundle">)";
    expected += R"(<EMPTY xsi:type="Bundle"/>)";
    for (int i = 1; i < WSXMLDocument::maximumDepth; ++i)
        expected += "</EMPTY>";
    EXPECT_EQ(writeXML(*bundle, "EMPTY"), expected);

    // An element tree built by hand deeper than the cap is refused as well.
    auto root = std::make_unique<WSXMLElement>(QStringLiteral("EMPTY"));
    WSXMLElement* leaf = root.get();
    for (int i = 0; i < WSXMLDocument::maximumDepth; ++i) {
        auto child = std::make_unique<WSXMLElement>(QStringLiteral("EMPTY"));
        WSXMLElement* next = child.get();
        leaf->addChild(std::move(child));
        leaf = next;
    }
    OBLError error;
    EXPECT_FALSE(WSBundle::initFromXML(*root, &error));
    EXPECT_EQ(error.domain(), WSXMLDocument::errorDomain);
    EXPECT_EQ(error.code(), WSXMLDocument::ErrorRefused);
}

// An object's document written straight from the object is, byte for byte,
// the document of its element tree: backups written either way restore alike.

std::string treeDocument(const WSObject& object, const QString& name)
{
    return WSXMLDocument::XMLDataWithRootElement(*object.toXML(name)).toStdString();
}

template <class T>
void present(T& object, int field)
{
    const WSFieldInfo& info = object.classInfo().fields()[std::size_t(field)];
    object.setBitmap(info.mask, object.bitmap(info.mask) | info.bitMask());
}

std::shared_ptr<WSSMSMessage> message(const QString& body)
{
    auto sms = std::make_shared<WSSMSMessage>();
    sms->setBody(body);
    present(*sms, WSSMSMessage::kBody);
    sms->setDate(1400000000123LL);
    present(*sms, WSSMSMessage::kDate);
    return sms;
}

WSObjectPtr part(const QString& name, const QString& type, const QString& text)
{
    auto attachment = std::make_shared<WSMMSPart>();
    attachment->setName(name);
    attachment->setCt(type);
    attachment->setText(text);
    for (const int field : {WSMMSPart::kName, WSMMSPart::kCt, WSMMSPart::kText})
        present(*attachment, field);
    return wsUpcast(attachment);
}

QString longMixedText()
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("line %1 <b>&amp;</b> \"q\" 'a'\t").arg(i);
    return text + QString::fromUtf8("\xc3\xa9 then ascii & more");
}

struct DocumentCase {
    const char* what;
    const char* name;
    std::function<WSObjectPtr()> make;
};

TEST(conduoWSObject, writtenStraightFromTheObjectADocumentEqualsTheElementTreesDocument)
{
    const std::vector<DocumentCase> cases = {
        {"escapes", "WSSMSMessage",
         [] { return wsUpcast(message(QStringLiteral("a < b & c > d \"e\" 'f'"))); }},
        {"non-ASCII and a character outside the basic plane", "WSSMSMessage",
         [] { return wsUpcast(message(QString::fromUtf8("gr\xc3\xbc\xc3\x9f \xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80 <"))); }},
        {"a lone surrogate", "WSSMSMessage",
         [] { return wsUpcast(message(QStringLiteral("x") + QChar(0xd800) + QStringLiteral("&y"))); }},
        {"control characters only: an empty element", "WSSMSMessage",
         [] { return wsUpcast(message(QStringLiteral("\x01\x02\x1f"))); }},
        {"tab, line feed, carriage return kept, other controls dropped", "WSSMSMessage",
         [] { return wsUpcast(message(QStringLiteral("a\tb\nc\rd\x07e"))); }},
        {"a long text past every buffer", "WSSMSMessage", [] { return wsUpcast(message(longMixedText())); }},
        {"an empty text and a present field without a value", "WSSMSMessage",
         [] {
             auto sms = message(QStringLiteral(""));
             present(*sms, WSSMSMessage::kAddress);
             present(*sms, WSSMSMessage::kRead);
             return wsUpcast(sms);
         }},
        {"nothing present: the type alone", "WSSMSMessage", [] { return wsUpcast(std::make_shared<WSSMSMessage>()); }},
        {"a message with attachments and addresses", "WSMMSMessage",
         [] {
             auto mms = std::make_shared<WSMMSMessage>();
             auto parts = std::make_shared<WSCollectionOfMMSPart>();
             parts->setValueAt(WSCollectionOfMMSPart::kMMSParts, WSObjectList{part(QStringLiteral("IMG_1.jpg"), QStringLiteral("image/jpeg"), QString()),
                                 part(QStringLiteral("smil.xml"), QStringLiteral("application/smil"),
                                      QStringLiteral("<smil><img src=\"IMG_1.jpg\"/></smil>")),
                                 nullptr, part(QString::fromUtf8("caf\xc3\xa9.txt"), QStringLiteral("text/plain"),
                                               QStringLiteral(""))});
             present(*parts, WSCollectionOfMMSPart::kMMSParts);
             auto addresses = std::make_shared<WSCollectionOfMMSAddr>();
             auto address = std::make_shared<WSMMSAddr>();
             address->setAddress(QStringLiteral("+41 79 <1>"));
             present(*address, WSMMSAddr::kAddress);
             addresses->setValueAt(WSCollectionOfMMSAddr::kMMSAddrs, WSObjectList{wsUpcast(address)});
             present(*addresses, WSCollectionOfMMSAddr::kMMSAddrs);
             mms->setMmsparts(parts);
             mms->setMmsaddrs(addresses);
             mms->setSub(QStringLiteral("S&M"));
             for (const int field : {WSMMSMessage::kMmsparts, WSMMSMessage::kMmsaddrs, WSMMSMessage::kSub})
                 present(*mms, field);
             return wsUpcast(mms);
         }},
        {"attributes in the order of their names, nested lists", "File",
         [] {
             auto parent = std::make_shared<WSFile>();
             parent->setName(QStringLiteral("root"));
             present(*parent, WSFile::kname);
             auto child = std::make_shared<WSFile>();
             child->setName(QString::fromUtf8("\"d\xc3\xa9j\xc3\xa0\" & <vu>"));
             present(*child, WSFile::kname);
             auto files = std::make_shared<WSCollectionOfFile>();
             files->setValueAt(WSCollectionOfFile::kfiles, WSObjectList{wsUpcast(child), wsUpcast(std::make_shared<WSFile>())});
             present(*files, WSCollectionOfFile::kfiles);
             auto file = std::make_shared<WSFile>();
             file->setName(QStringLiteral("top"));
             file->setFiles(files);
             file->setParent(parent);
             for (const int field : {WSFile::kname, WSFile::kfiles, WSFile::kparent})
                 present(*file, field);
             return wsUpcast(file);
         }},
        {"two attribute fields", "credential",
         [] {
             auto credential = std::make_shared<WSHttpBasicCredential>();
             credential->setUsername(QStringLiteral("u<1>"));
             credential->setPassword(QStringLiteral("p&2"));
             present(*credential, WSHttpBasicCredential::kusername);
             present(*credential, WSHttpBasicCredential::kpassword);
             return wsUpcast(credential);
         }},
        {"a text type's own text", "result",
         [] {
             auto result = std::make_shared<WSAddContentResult>();
             result->setContent(QStringLiteral("12 & <13>"));
             present(*result, WSAddContentResult::kcontent);
             return wsUpcast(result);
         }},
        {"a nested list under its own item name, with an empty item", "names",
         [] {
             auto strings = std::make_shared<WSCollectionOfString>();
             strings->setValueAt(WSCollectionOfString::kparts, QStringList{QStringLiteral("/a&b"), QString(), QStringLiteral("")});
             present(*strings, WSCollectionOfString::kparts);
             auto names = std::make_shared<WSFileNames>();
             names->setFiles(strings);
             present(*names, WSFileNames::kfiles);
             return wsUpcast(names);
         }},
    };
    for (const DocumentCase& item : cases) {
        SCOPED_TRACE(item.what);
        const WSObjectPtr object = item.make();
        const QString name = QString::fromLatin1(item.name);
        EXPECT_EQ(object->toXMLDocument(name).toStdString(), treeDocument(*object, name));
    }
}


} // namespace
