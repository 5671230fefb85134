// A class that departs from the plain mechanics states it in its table: an
// attribute field, a nested list read under its own item name, a list whose
// items are told apart by their names, a record without fields.
#include "WSTestSupport.h"

#include "WSCollectionOfString.h"
#include "WSRecord.h"
#include "WSRecordDefinition.h"

WS_DECLARE_CLASS(WSTestMarker)
WS_DECLARE_CLASS(WSTestEntry)
WS_DECLARE_CLASS(WSTestFolder)

#define WSTESTMARKER_FIELDS(F)

class WSTestMarker : public WSObject
{
    WS_RECORD(WSTestMarker, WSTESTMARKER_FIELDS)
};

#define WSTESTENTRY_FIELDS(F)                                                                              \
    F(WSObj<WSCollectionOfString>, files, setFiles, "files")                                               \
    F(WSText,                      kind,  setKind,  "kind")                                                \
    F(WSInt,                       size,  setSize,  "size")

class WSTestEntry : public WSObject
{
    WS_RECORD(WSTestEntry, WSTESTENTRY_FIELDS)

public:
    WS_BITMAP(1)
};

#define WSTESTFOLDER_FIELDS(F) F(WSObjList<WSObject>, entries, setEntries, "entry")

class WSTestFolder : public WSObject
{
    WS_RECORD(WSTestFolder, WSTESTFOLDER_FIELDS)

public:
    WS_BITMAP(1)
};

WS_DEFINE_RECORD(WSTestMarker, "TestMarker", WSShape::Empty, WSTESTMARKER_FIELDS)

WS_DEFINE_RECORD_MEMBERS(WSTestEntry)
const WSClassInfo& WSTestEntry::staticClassInfo()
{
    static const WSClassInfo info = [] {
        std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSTESTENTRY_FIELDS);
        fields[kfiles].itemName = QStringLiteral("file");
        fields[kkind].place = WSPlace::Attribute;
        return WSClassInfo(QStringLiteral("TestEntry"), WSShape::Record, std::move(fields), &wsCreate<WSTestEntry>);
    }();
    return info;
}

WS_DEFINE_RECORD_MEMBERS(WSTestFolder)
const WSClassInfo& WSTestFolder::staticClassInfo()
{
    static const WSClassInfo info = [] {
        std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSTESTFOLDER_FIELDS);
        fields[kentries].objectClass = &WSTestEntry::staticClassInfo;
        fields[kentries].moreItems = {{QStringLiteral("marker"), &WSTestMarker::staticClassInfo}};
        return WSClassInfo(QStringLiteral("TestFolder"), WSShape::ListWrapper, std::move(fields),
                           &wsCreate<WSTestFolder>);
    }();
    return info;
}

namespace {

TEST(conduoWSDepartures, tablesCarryAttributesItemNamesAndItemsOfSeveralClasses)
{
    const QByteArray reply = WS_DECLARATION "<Folder" WS_NAMESPACES ">"
                                            R"(<entry kind="dir"><size>3</size><files><file>/a</file><part>x</part></files></entry>)"
                                            "<marker><ignored/></marker><other/><entry/></Folder>";
    const auto folder = readXML<WSTestFolder>(reply);
    ASSERT_TRUE(folder);
    const auto entries = folder->entries();
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3);
    EXPECT_EQ(&entries->at(1)->classInfo(), &WSTestMarker::staticClassInfo());
    const auto first = wsDowncast<WSTestEntry>(entries->at(0));
    EXPECT_EQ(first->bitmap_1(), 7u);
    EXPECT_EQ(first->kind(), QStringLiteral("dir"));
    EXPECT_EQ(*first->files()->parts(), QStringList{QStringLiteral("/a")});

    EXPECT_EQ(writeXML(*folder, "Folder"),
              QByteArray(WS_DECLARATION "<Folder" WS_NAMESPACES R"( xsi:type="TestFolder">)"
                                        R"(<entry kind="dir" xsi:type="TestEntry">)"
                                        R"(<files xsi:type="CollectionOfString"><file>/a</file></files><size>3</size></entry>)"
                                        R"(<marker xsi:type="TestMarker"/><entry xsi:type="TestEntry"/></Folder>)"));
}

TEST(conduoWSDepartures, anEmptyRecordHasNoMaskAndWritesItsTypeAlone)
{
    const auto marker = readXML<WSTestMarker>("<m><a>1</a></m>");
    ASSERT_TRUE(marker);
    EXPECT_EQ(WSTestMarker::staticClassInfo().maskCount(), 0);
    EXPECT_EQ(marker->bitmap(1), 0u);
    EXPECT_EQ(writeXML(*marker, "m"), QByteArray(WS_DECLARATION "<m" WS_NAMESPACES R"( xsi:type="TestMarker"/>)"));
}

} // namespace
