// The special cases of the file, media and platform records: the listing
// subclasses, the credential's attributes, fields present without a value,
// absent volume fields, one-field answers from empty elements, nested
// gallery collections, and self-nesting records at the nesting cap.
#include "WSTestSupport.h"

#include "WSClassInfo.h"
#include "WSCollectionOfDirectoryList_Entry_Sub.h"
#include "WSCollectionOfFileService_VolumeEx.h"
#include "WSCollectionOfMSMediaCollectionZelto.h"
#include "WSConnectedByResult.h"
#include "WSCountOfUpdatedMMPFiles.h"
#include "WSDirectoryList_Entry.h"
#include "WSDirectoryList_Entry_Sub.h"
#include "WSDirectoryList_Sub.h"
#include "WSFile.h"
#include "WSFileService_VolumeEx.h"
#include "WSHttpBasicCredential.h"
#include "WSMSMediaCollectionZelto.h"
#include "WSMSMediaCollectionZelto_Cover.h"
#include "WSMSMediaFile.h"
#include "WSMSQueryParameters.h"
#include "WSNumOfSimCard.h"
#include "WSPSSerialNumber.h"
#include "WSPSSystemProperty.h"
#include "WSScreenLockedState.h"
#include "WSUpdateM3UReady.h"
#include "WSonSyncStartedResult.h"
#include "WSplaylistLMT.h"
#include "WSsetFileToCurrentDefaultRingtoneResult.h"

namespace {

QByteArray document(const char* root, const QByteArray& inside, const char* attributes = "")
{
    return WS_DECLARATION "<" + QByteArray(root) + WS_NAMESPACES + attributes + ">" + inside + "</" + root + ">";
}

TEST(conduoWSFilesMediaPlatformCases, listingSubclassesTellFoldersByTheirAttributeAndNeverWriteIt)
{
    const struct {
        const char* attribute; // null: none
        bool isDir;
    } cases[] = {{"true", true}, {"false", false}, {nullptr, false}, {"1", true}, {"", false}};
    QByteArray entries;
    for (const auto& entry : cases) {
        entries += entry.attribute ? "<file isDirectory=\"" + QByteArray(entry.attribute) + "\">n</file>"
                                   : QByteArray("<file>n</file>");
    }
    // Only the first "files" counts; items of other names are skipped.
    const QByteArray reply = document("DirectoryList", "<files>" + entries + "<other>x</other></files>"
                                                       "<files><file isDirectory=\"true\">late</file></files>");
    const std::unique_ptr<WSXMLElement> root = parseXML(reply);
    ASSERT_TRUE(root);
    OBLError error;
    const auto list = WSDirectoryList_Sub::initFromXML(*root, &error);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->bitmap_1(), 1u);
    ASSERT_TRUE(list->files());
    EXPECT_EQ(list->files()->bitmap_1(), 1u);
    const auto files = list->files()->files();
    ASSERT_TRUE(files.has_value());
    ASSERT_EQ(files->size(), int(std::size(cases)));
    for (int i = 0; i < files->size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(files->at(i));
        EXPECT_EQ(files->at(i)->isDir(), cases[i].isDir);
        EXPECT_EQ(files->at(i)->content(), QStringLiteral("n"));
        EXPECT_EQ(files->at(i)->bitmap_1(), 1u);
    }

    const QByteArray n = R"(<file xsi:type="DirectoryList.Entry">n</file>)";
    EXPECT_EQ(writeXML(*list, "DirectoryList"),
              document("DirectoryList",
                       R"(<files xsi:type="CollectionOfDirectoryList.Entry">)" + n + n + n + n + n + "</files>",
                       R"( xsi:type="DirectoryList")"));

    // An entry with an empty name is present with the empty text.
    const auto empty = WSDirectoryList_Entry_Sub::initFromXML(*parseXML(document("file", "", " isDirectory=\"true\"")));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isDir());
    EXPECT_EQ(empty->bitmap_1(), 1u);
    EXPECT_TRUE(empty->content().isEmpty());
    EXPECT_FALSE(empty->content().isNull());
}

TEST(conduoWSFilesMediaPlatformCases, aListingWithoutFilesOrEntriesHasNone)
{
    const auto bare = WSDirectoryList_Sub::initFromXML(*parseXML(document("DirectoryList", "<other/>")));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->bitmap_1(), 0u);
    EXPECT_FALSE(bare->files());

    const auto emptyFiles = WSDirectoryList_Sub::initFromXML(*parseXML(document("DirectoryList", "<files/>")));
    ASSERT_TRUE(emptyFiles);
    EXPECT_EQ(emptyFiles->bitmap_1(), 1u);
    ASSERT_TRUE(emptyFiles->files());
    EXPECT_EQ(emptyFiles->files()->bitmap_1(), 0u);
    EXPECT_FALSE(emptyFiles->files()->files().has_value());

    // A plain entry set by a caller is no subclass entry.
    auto collection = std::make_shared<WSCollectionOfDirectoryList_Entry_Sub>();
    collection->setFiles(QList<std::shared_ptr<WSDirectoryList_Entry>>{std::make_shared<WSDirectoryList_Entry>()});
    ASSERT_EQ(collection->files()->size(), 1);
    EXPECT_FALSE(collection->files()->at(0));
}

TEST(conduoWSFilesMediaPlatformCases, theCredentialTravelsInAttributesAndItsSettersSetNoBit)
{
    const auto both = readXML<WSHttpBasicCredential>(
        document("HttpBasicCredential", "<password>child</password>", R"( password="p&amp;w" username="user")"));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->bitmap_1(), 0x3u);
    EXPECT_EQ(both->password(), QStringLiteral("p&w"));
    EXPECT_EQ(both->username(), QStringLiteral("user"));

    const auto userOnly = readXML<WSHttpBasicCredential>(document("c", "", R"( username="")"));
    ASSERT_TRUE(userOnly);
    EXPECT_EQ(userOnly->bitmap_1(), 0x2u);
    EXPECT_TRUE(userOnly->password().isNull());
    EXPECT_TRUE(userOnly->username().isEmpty());
    EXPECT_FALSE(userOnly->username().isNull());

    WSHttpBasicCredential filled;
    filled.setUsername(QStringLiteral("user"));
    filled.setPassword(text("p\xc3\xa4ss<&>"));
    EXPECT_EQ(filled.bitmap_1(), 0u);
    EXPECT_EQ(writeXML(filled, "c"),
              QByteArray(WS_DECLARATION "<c" WS_NAMESPACES R"( xsi:type="HttpBasicCredential"/>)"));
    filled.setBitmap_1(0x3);
    EXPECT_EQ(writeXML(filled, "c"),
              QByteArray(WS_DECLARATION "<c" WS_NAMESPACES " password=\"p\xc3\xa4ss&lt;&amp;&gt;\" username=\"user\""
                                        " xsi:type=\"HttpBasicCredential\"/>"));
}

TEST(conduoWSFilesMediaPlatformCases, presentFieldsWithoutValueAreWrittenEmptyOrAsTheirInitialValue)
{
    WSMSQueryParameters query;
    query.setBitmap_1(0x2 | 0x4 | 0x10);
    EXPECT_EQ(writeXML(query, "MSQueryParameters"),
              QByteArray(WS_DECLARATION "<MSQueryParameters" WS_NAMESPACES R"( xsi:type="MSQueryParameters">)"
                                        "<limit>0</limit><offset>0</offset><selection/></MSQueryParameters>"));

    // A set bit that belongs to no field of the media row writes nothing.
    WSMSMediaFile row;
    row.setBitmap_1(0xf0 | 0xc00);
    EXPECT_TRUE(row.toXML(QStringLiteral("MSMediaFile"))->children().empty());
}

TEST(conduoWSFilesMediaPlatformCases, volumeFieldsTheReplyLacksReadAsNoneZeroOrNo)
{
    const auto volumes = readXML<WSCollectionOfFileService_VolumeEx>(
        document("VolumeInfoExs", "<item><mountPoint>/sdcard</mountPoint><label>Internal</label></item><item/>"));
    ASSERT_TRUE(volumes);
    ASSERT_EQ(volumes->items()->size(), 2);
    const auto partial = volumes->items()->at(0);
    EXPECT_EQ(partial->bitmap_1(),
              1u << WSFileService_VolumeEx::kmountPoint | 1u << WSFileService_VolumeEx::klabel);
    EXPECT_EQ(partial->mountPoint(), QStringLiteral("/sdcard"));
    const auto empty = volumes->items()->at(1);
    EXPECT_EQ(empty->bitmap_1(), 0u);
    for (const auto& volume : {partial, empty}) {
        EXPECT_TRUE(volume->nVolumeID().isNull());
        EXPECT_TRUE(volume->cid().isNull());
        EXPECT_EQ(volume->size(), 0);
        EXPECT_FALSE(volume->mounted());
        EXPECT_FALSE(volume->removed());
        EXPECT_FALSE(volume->writable());
    }
}

TEST(conduoWSFilesMediaPlatformCases, oneFieldAnswersFromAnEmptyElementArePresentWithTheInitialValue)
{
    const WSClassInfo& (*const classes[])() = {
        &WSplaylistLMT::staticClassInfo,        &WSUpdateM3UReady::staticClassInfo,
        &WSCountOfUpdatedMMPFiles::staticClassInfo, &WSNumOfSimCard::staticClassInfo,
        &WSPSSerialNumber::staticClassInfo,     &WSPSSystemProperty::staticClassInfo,
        &WSScreenLockedState::staticClassInfo,  &WSConnectedByResult::staticClassInfo,
        &WSonSyncStartedResult::staticClassInfo, &WSsetFileToCurrentDefaultRingtoneResult::staticClassInfo,
        &WSDirectoryList_Entry::staticClassInfo,
    };
    for (const auto classInfo : classes) {
        const WSClassInfo& info = classInfo();
        SCOPED_TRACE(info.typeName().toStdString());
        const std::unique_ptr<WSXMLElement> root = parseXML(WS_DECLARATION "<r" WS_NAMESPACES "/>");
        ASSERT_TRUE(root);
        const WSObjectPtr object = WSObject::readFromXML(info, *root, nullptr);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->bitmap(1), 1u);
        const WSValue& value = object->valueAt(0);
        switch (info.fields().front().kind) {
        case WSKind::Text:
            EXPECT_TRUE(WSText::get(value).isEmpty());
            EXPECT_FALSE(WSText::get(value).isNull());
            break;
        case WSKind::Int:
            EXPECT_EQ(WSInt::get(value), 0);
            break;
        case WSKind::LongLong:
            EXPECT_EQ(WSLongLong::get(value), 0);
            break;
        case WSKind::Bool:
            EXPECT_FALSE(WSBool::get(value));
            break;
        default:
            ADD_FAILURE() << "unexpected kind";
        }
        const WSKind kind = info.fields().front().kind;
        const QByteArray start = WS_DECLARATION "<r" WS_NAMESPACES " xsi:type=\"" + info.typeName().toUtf8() + '"';
        EXPECT_EQ(writeXML(*object, "r"), kind == WSKind::Text   ? start + "/>"
                                          : kind == WSKind::Bool ? start + ">false</r>"
                                                                 : start + ">0</r>");
    }
}

QByteArray collection(const char* id, const QByteArray& subset)
{
    return "<item><Cover><DataPath>/sdcard/DCIM/" + QByteArray(id) + ".jpg</DataPath></Cover><Id>" + id +
           "</Id><Latitude>47.375</Latitude>" + (subset.isEmpty() ? "<Subset/>" : "<Subset>" + subset + "</Subset>") +
           "<TotalCount>3</TotalCount></item>";
}

TEST(conduoWSFilesMediaPlatformCases, galleryCollectionsNestThreeLevelsDeep)
{
    const QByteArray reply =
        document("Collections", collection("a", collection("a.1", collection("a.1.1", "") + collection("a.1.2", ""))));
    const auto collections = readXML<WSCollectionOfMSMediaCollectionZelto>(reply);
    ASSERT_TRUE(collections);
    const auto top = collections->items()->at(0);
    EXPECT_EQ(top->Id(), QStringLiteral("a"));
    EXPECT_EQ(top->Cover()->DataPath(), QStringLiteral("/sdcard/DCIM/a.jpg"));
    EXPECT_EQ(top->Latitude(), 47.375f);
    EXPECT_EQ(top->TotalCount(), 3);
    const auto middle = top->Subset()->items()->at(0);
    EXPECT_EQ(middle->Id(), QStringLiteral("a.1"));
    const auto leaves = *middle->Subset()->items();
    ASSERT_EQ(leaves.size(), 2);
    EXPECT_EQ(leaves[1]->Id(), QStringLiteral("a.1.2"));
    EXPECT_EQ(leaves[1]->Cover()->DataPath(), QStringLiteral("/sdcard/DCIM/a.1.2.jpg"));
    // An empty Subset is present and holds no list.
    EXPECT_TRUE(leaves[0]->bitmap_1() & 1u << WSMSMediaCollectionZelto::kSubset);
    EXPECT_FALSE(leaves[0]->Subset()->items().has_value());

    QByteArray written = writeXML(*collections, "Collections");
    for (const char* type : {"CollectionOfMSMediaCollectionZelto", "MSMediaCollectionZelto",
                             "MSMediaCollectionZelto.Cover"})
        written.replace(" xsi:type=\"" + QByteArray(type) + '"', "");
    written.replace("<Latitude>47.375000</Latitude>", "<Latitude>47.375</Latitude>");
    EXPECT_EQ(written, reply);
}

std::unique_ptr<WSXMLElement> chain(const QString& root, const QString& link, int levels)
{
    auto top = std::make_unique<WSXMLElement>(root);
    WSXMLElement* at = top.get();
    for (int level = 1; level < levels; ++level) {
        auto next = std::make_unique<WSXMLElement>(link);
        WSXMLElement* raw = next.get();
        at->addChild(std::move(next));
        at = raw;
    }
    return top;
}

TEST(conduoWSFilesMediaPlatformCases, selfNestingRecordsDeeperThanTheCapAreAnErrorNotACrash)
{
    const int cap = WSXMLDocument::maximumDepth;

    // In an element tree: a file's parents up to the cap read, one more is refused.
    OBLError error;
    const auto deepest = WSFile::initFromXML(*chain(QStringLiteral("File"), QStringLiteral("parent"), cap), &error);
    ASSERT_TRUE(deepest);
    int levels = 1;
    for (auto file = deepest; file->parent(); file = file->parent())
        ++levels;
    EXPECT_EQ(levels, cap);
    EXPECT_FALSE(WSFile::initFromXML(*chain(QStringLiteral("File"), QStringLiteral("parent"), cap + 1), &error));
    EXPECT_EQ(error.domain(), WSXMLDocument::errorDomain);
    EXPECT_EQ(error.code(), int(WSXMLDocument::ErrorRefused));

    // Sub-collections alternate a Subset and an item: the same cap in elements.
    QByteArray nested;
    for (int level = 0; level < 200; ++level)
        nested = "<item><Subset>" + nested + "</Subset></item>";
    OBLError documentError;
    EXPECT_FALSE(WSXMLDocument::rootElementWithData(document("Collections", nested), &documentError));
    EXPECT_EQ(documentError.code(), int(WSXMLDocument::ErrorRefused));

    const std::unique_ptr<WSXMLElement> items = chain(QStringLiteral("Collections"), QStringLiteral("item"), 2);
    WSXMLElement* at = items->children().front().get();
    for (int level = 2; level <= cap; level += 2) {
        auto subset = std::make_unique<WSXMLElement>(QStringLiteral("Subset"));
        auto item = std::make_unique<WSXMLElement>(QStringLiteral("item"));
        WSXMLElement* next = item.get();
        subset->addChild(std::move(item));
        at->addChild(std::move(subset));
        at = next;
    }
    OBLError collectionError;
    EXPECT_FALSE(WSCollectionOfMSMediaCollectionZelto::initFromXML(*items, &collectionError));
    EXPECT_EQ(collectionError.code(), int(WSXMLDocument::ErrorRefused));
}

} // namespace
