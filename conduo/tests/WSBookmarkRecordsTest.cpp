// Bookmark, history, folder-support and id-list records.
#include "WSTestSupport.h"

#include "NSString_EscapeXML.h"
#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"
#include "WSCollectionOfLong.h"
#include "WSFolderSupported.h"

namespace {

TEST(conduoWSBookmarkRecords, escapingForXMLEntitiesReplacesTheFiveSpecials)
{
    EXPECT_EQ(stringByEscapingForXMLEntities(QStringLiteral("a&b<c>d\"e'f")),
              QStringLiteral("a&amp;b&lt;c&gt;d&quot;e&apos;f"));
    EXPECT_EQ(stringByEscapingForXMLEntities(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_TRUE(stringByEscapingForXMLEntities(QString()).isNull());
    EXPECT_FALSE(stringByEscapingForXMLEntities(QStringLiteral("")).isNull());
}

TEST(conduoWSBookmarkRecords, faviconIsEscapedTwiceAndReadBackOnce)
{
    WSBrowserBookmark bookmark;
    bookmark.setFavicon(QStringLiteral("a&b"));
    bookmark.setTitle(QStringLiteral("a&b"));
    bookmark.setBitmap_1(1u << WSBrowserBookmark::kfavicon | 1u << WSBrowserBookmark::ktitle);
    const QByteArray written = writeXML(bookmark, "BookMark");
    EXPECT_EQ(written, QByteArray(WS_DECLARATION "<BookMark" WS_NAMESPACES R"( xsi:type="BrowserBookmark">)"
                                                 "<favicon>a&amp;amp;b</favicon><title>a&amp;b</title></BookMark>"));
    const auto read = readXML<WSBrowserBookmark>(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->favicon(), QStringLiteral("a&amp;b"));
    EXPECT_EQ(read->title(), QStringLiteral("a&b"));

    WSBrowserBookmarkZelto zelto;
    zelto.setFavicon(QStringLiteral("<i>"));
    zelto.setSync1(QStringLiteral("<i>"));
    zelto.setBitmap_1(1u << WSBrowserBookmarkZelto::kfavicon | 1u << WSBrowserBookmarkZelto::ksync1);
    EXPECT_EQ(writeXML(zelto, "ZeltoBookMark"),
              QByteArray(WS_DECLARATION "<ZeltoBookMark" WS_NAMESPACES R"( xsi:type="BrowserBookmarkZelto">)"
                                        "<favicon>&amp;lt;i&amp;gt;</favicon><sync1>&lt;i&gt;</sync1></ZeltoBookMark>"));

    // A favicon without special characters goes and comes back unchanged.
    bookmark.setFavicon(QStringLiteral("iVBORw0KGgo="));
    const auto plain = readXML<WSBrowserBookmark>(writeXML(bookmark, "BookMark"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->favicon(), QStringLiteral("iVBORw0KGgo="));
}

TEST(conduoWSBookmarkRecords, folderSupportIsTheElementsOwnText)
{
    const auto yes = readXML<WSFolderSupported>("<FolderSupported>true</FolderSupported>");
    ASSERT_TRUE(yes);
    EXPECT_TRUE(yes->content());
    EXPECT_EQ(yes->bitmap_1(), 1u);

    const auto empty = readXML<WSFolderSupported>("<FolderSupported/>");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->content());
    EXPECT_EQ(empty->bitmap_1(), 1u);

    WSFolderSupported answer;
    answer.setContent(true);
    answer.setBitmap_1(1);
    const auto element = answer.toXML(QStringLiteral("FolderSupported"));
    EXPECT_TRUE(element->children().empty());
    EXPECT_EQ(element->stringValue(), QStringLiteral("true"));
}

TEST(conduoWSBookmarkRecords, idListsCarrySixtyFourBitNumbers)
{
    const auto ids = readXML<WSCollectionOfLong>(
        "<CollectionOfLong><item>5</item><item>-7</item><item>0</item><item>1099511627776</item></CollectionOfLong>");
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids->items(), (QList<qint64>{5, -7, 0, 1099511627776LL}));
    EXPECT_EQ(writeXML(*ids, "CollectionOfLong"),
              QByteArray(WS_DECLARATION "<CollectionOfLong" WS_NAMESPACES R"( xsi:type="CollectionOfLong">)"
                                        "<item>5</item><item>-7</item><item>0</item><item>1099511627776</item>"
                                        "</CollectionOfLong>"));

    WSCollectionOfLong toDelete;
    toDelete.setItems(QList<qint64>{42});
    toDelete.setBitmap_1(toDelete.bitmap_1() | 1);
    EXPECT_EQ(writeXML(toDelete, "BrowserBookmarkIDArray"),
              QByteArray(WS_DECLARATION "<BrowserBookmarkIDArray" WS_NAMESPACES R"( xsi:type="CollectionOfLong">)"
                                        "<item>42</item></BrowserBookmarkIDArray>"));
}

TEST(conduoWSBookmarkRecords, zeltoCollectionsTakeOnlyTheirItemElements)
{
    const auto bookmarks = readXML<WSCollectionOfBrowserBookmarkZelto>(
        "<c><BookMark><_ID>1</_ID></BookMark><ZeltoBookMark><folder>true</folder><parent>12</parent></ZeltoBookMark>"
        "<BrowserBookmarkZelto><_ID>3</_ID></BrowserBookmarkZelto></c>");
    ASSERT_TRUE(bookmarks);
    const auto items = bookmarks->ZeltoBookMarks();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1);
    const auto& folder = items->front();
    EXPECT_EQ(folder->bitmap_1(), 1u << 4 | 1u << 7);
    EXPECT_TRUE(folder->folder());
    EXPECT_EQ(folder->parent(), 12);
}

} // namespace
