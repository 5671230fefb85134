// The golden documents shared with the phone's tests: replies as the phone
// writes them are read, requests are written byte for byte.
#include "WSTestSupport.h"

#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"
#include "WSCollectionOfLong.h"
#include "WSFolderSupported.h"

namespace {

// The desktop writes the type attribute on the document element too, where
// the phone's reply has none; otherwise the bytes are the phone's.
QByteArray withRootType(QByteArray document, const char* typeName)
{
    const qsizetype rootEnd = document.indexOf('>', QByteArray(WS_DECLARATION).size());
    return document.insert(rootEnd, QByteArray(" xsi:type=\"") + typeName + '"');
}

TEST(conduoWSGoldenFixtures, readsThePhonesBookmarkListing)
{
    const auto bookmarks = readXML<WSCollectionOfBrowserBookmark>(fixture("BrowserBookmarkArray.reply.xml"));
    ASSERT_TRUE(bookmarks);
    const auto items = bookmarks->BookMarks();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2);

    const auto& first = items->at(0);
    EXPECT_EQ(first->bitmap_1(), 0x7fu);
    EXPECT_EQ(first->_ID(), 1);
    EXPECT_EQ(first->createdDate(), 1400000000000LL);
    EXPECT_EQ(first->lastVisitedDate(), 1400000360000LL);
    EXPECT_EQ(first->favicon(), QStringLiteral("AAECAw=="));
    EXPECT_EQ(first->title(), QStringLiteral("Tom & Jerry <\"Cartoons\"> '40"));
    EXPECT_EQ(first->url(), QStringLiteral("http://example.com/?a=1&b=2"));
    EXPECT_EQ(first->visits(), 12);

    const auto& second = items->at(1);
    EXPECT_EQ(second->bitmap_1(), 1u | 1u << 4 | 1u << 5 | 1u << 6);
    EXPECT_EQ(second->_ID(), 1099511627776LL);
    EXPECT_TRUE(second->title().isEmpty());
    EXPECT_FALSE(second->title().isNull());
    EXPECT_EQ(second->url(), text("http://example.org/caf\xc3\xa9"));
    EXPECT_EQ(second->visits(), 0);
}

TEST(conduoWSGoldenFixtures, readsThePhonesZeltoBookmarkListing)
{
    const auto bookmarks = readXML<WSCollectionOfBrowserBookmarkZelto>(fixture("ZeltoBrowserBookmarkArray.reply.xml"));
    ASSERT_TRUE(bookmarks);
    const auto items = bookmarks->ZeltoBookMarks();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2);

    const auto& folder = items->at(0);
    EXPECT_TRUE(folder->folder());
    EXPECT_EQ(folder->parent(), 1);
    EXPECT_FALSE(folder->dirty());
    EXPECT_TRUE(folder->bitmap_1() & 1u << WSBrowserBookmarkZelto::kdirty);
    EXPECT_EQ(folder->version(), 3);
    EXPECT_EQ(folder->sync1(), QStringLiteral("account-7"));
    EXPECT_FALSE(folder->bitmap_1() & 1u << WSBrowserBookmarkZelto::kurl);

    const auto& link = items->at(1);
    EXPECT_EQ(link->bitmap_1(), (1u << 17) - 1 - (1u << 8 | 1u << 9 | 1u << 10 | 1u << 11));
    EXPECT_EQ(link->title(), text("Caf\xc3\xa9 \xe2\x98\x95 & more"));
    EXPECT_EQ(link->favicon(), QStringLiteral("iVBORw0KGgo="));
    EXPECT_TRUE(link->dirty());
    EXPECT_EQ(link->parent(), 12);
    EXPECT_EQ(link->modifiedDate(), 1400000400000LL);
    EXPECT_TRUE(link->sync5().isEmpty());
    EXPECT_FALSE(link->sync5().isNull());
}

TEST(conduoWSGoldenFixtures, singleValueAndIdRepliesWriteBackWithTheRootTypeAdded)
{
    const QByteArray folderReply = fixture("FolderSupported.reply.xml");
    const auto folder = readXML<WSFolderSupported>(folderReply);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->content());
    EXPECT_EQ(writeXML(*folder, "FolderSupported"), withRootType(folderReply, "FolderSupported"));

    const QByteArray idReply = fixture("CollectionOfLong.reply.xml");
    const auto ids = readXML<WSCollectionOfLong>(idReply);
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids->items(), (QList<qint64>{5, -7, 0, 1099511627776LL}));
    EXPECT_EQ(writeXML(*ids, "CollectionOfLong"), withRootType(idReply, "CollectionOfLong"));
}

template <class T>
void expectReadAndWrittenBackUnchanged(const char* fileName, const char* rootName)
{
    const QByteArray document = fixture(fileName);
    const auto object = readXML<T>(document);
    ASSERT_TRUE(object) << fileName;
    EXPECT_EQ(writeXML(*object, rootName), document) << fileName;
}

TEST(conduoWSGoldenFixtures, requestBodiesAreWrittenByteForByte)
{
    auto added = std::make_shared<WSBrowserBookmark>();
    added->setCreatedDate(1400000000000LL);
    added->setFavicon(QStringLiteral("AAECAw=="));
    added->setTitle(QStringLiteral("Tom & Jerry <\"Cartoons\"> '40"));
    added->setUrl(QStringLiteral("http://example.com/?a=1&b=2"));
    added->setBitmap_1(1u << WSBrowserBookmark::kcreatedDate | 1u << WSBrowserBookmark::kfavicon |
                       1u << WSBrowserBookmark::ktitle | 1u << WSBrowserBookmark::kurl |
                       1u << WSBrowserBookmark::kvisits);
    auto updated = std::make_shared<WSBrowserBookmark>();
    updated->set_ID(7);
    updated->setTitle(text("Caf\xc3\xa9"));
    updated->setUrl(QStringLiteral("http://example.org/"));
    updated->setBitmap_1(1u << WSBrowserBookmark::k_ID | 1u << WSBrowserBookmark::ktitle |
                         1u << WSBrowserBookmark::kurl);
    WSCollectionOfBrowserBookmark bookmarks;
    bookmarks.setBookMarks(QList<std::shared_ptr<WSBrowserBookmark>>{added, updated});
    bookmarks.setBitmap_1(1);
    EXPECT_EQ(writeXML(bookmarks, "BrowserBookmarkArray"), fixture("BrowserBookmarkArray.request.xml"));

    auto link = std::make_shared<WSBrowserBookmarkZelto>();
    link->set_ID(13);
    link->setCreatedDate(1400000200000LL);
    link->setDirty(true);
    link->setFavicon(QStringLiteral("iVBORw0KGgo="));
    link->setFolder(false);
    link->setLastVisitedDate(1400000300000LL);
    link->setModifiedDate(1400000400000LL);
    link->setParent(12);
    link->setSync1(QStringLiteral("account-7"));
    link->setSync5(QStringLiteral(""));
    link->setTitle(text("Caf\xc3\xa9 \xe2\x98\x95 & more"));
    link->setUrl(QStringLiteral("https://intranet.example/"));
    link->setVersion(1);
    link->setVisits(4);
    link->setBitmap_1(((1u << 17) - 1) & ~(1u << WSBrowserBookmarkZelto::ksync2 | 1u << WSBrowserBookmarkZelto::ksync3 |
                                           1u << WSBrowserBookmarkZelto::ksync4));
    WSCollectionOfBrowserBookmarkZelto zeltoBookmarks;
    zeltoBookmarks.setZeltoBookMarks(QList<std::shared_ptr<WSBrowserBookmarkZelto>>{link});
    zeltoBookmarks.setBitmap_1(1);
    EXPECT_EQ(writeXML(zeltoBookmarks, "ZeltoBrowserBookmarkArray"), fixture("ZeltoBrowserBookmarkArray.request.xml"));

    WSCollectionOfLong ids;
    ids.setItems(QList<qint64>{42, 1099511627776LL});
    ids.setBitmap_1(1);
    EXPECT_EQ(writeXML(ids, "BrowserBookmarkIDArray"), fixture("BrowserBookmarkIDArray.request.xml"));
}

TEST(conduoWSGoldenFixtures, requestBodiesReadAndWrittenBackAreUnchanged)
{
    expectReadAndWrittenBackUnchanged<WSCollectionOfBrowserBookmark>("BrowserBookmarkArray.request.xml",
                                                                      "BrowserBookmarkArray");
    expectReadAndWrittenBackUnchanged<WSCollectionOfBrowserBookmarkZelto>("ZeltoBrowserBookmarkArray.request.xml",
                                                                           "ZeltoBrowserBookmarkArray");
    expectReadAndWrittenBackUnchanged<WSCollectionOfLong>("BrowserBookmarkIDArray.request.xml", "BrowserBookmarkIDArray");
}

} // namespace
