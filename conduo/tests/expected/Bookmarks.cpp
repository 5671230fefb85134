// The bookmarks family.
#include "ExpectedTables.h"

#include "WSArrayOfBrowserSearch.h"
#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSBrowserSearch.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"
#include "WSCollectionOfLong.h"
#include "WSFolderSupported.h"

using namespace expected;

namespace {

const Registration bookmarks{{"Bookmarks",
    {
        {EXPECTED_CLASS(WSBrowserBookmarkZelto), "BrowserBookmarkZelto", WSShape::Record,
         {int64("_ID"), int64("createdDate"), flag("dirty"), text("favicon").escaped(), flag("folder"),
          int64("lastVisitedDate"), int64("modifiedDate"), int64("parent"), text("sync1"), text("sync2"),
          text("sync3"), text("sync4"), text("sync5"), text("title"), text("url"), int32("version"),
          int32("visits")}},
        {EXPECTED_CLASS(WSBrowserBookmark), "BrowserBookmark", WSShape::Record,
         {int64("_ID"), int64("createdDate"), text("favicon").escaped(), int64("lastVisitedDate"), text("title"),
          text("url"), int32("visits")}},
        {EXPECTED_CLASS(WSBrowserSearch), "BrowserSearch", WSShape::Record,
         {text("date"), text("search"), text("url")}},
        {EXPECTED_CLASS(WSFolderSupported), "FolderSupported", WSShape::TextType,
         {content(WSKind::Bool)}},
        {EXPECTED_CLASS(WSCollectionOfBrowserBookmark), "CollectionOfBrowserBookmark", WSShape::ListWrapper,
         {objects("BookMarks", "BookMark", "BrowserBookmark")}},
        {EXPECTED_CLASS(WSCollectionOfBrowserBookmarkZelto), "CollectionOfBrowserBookmarkZelto", WSShape::ListWrapper,
         {objects("ZeltoBookMarks", "ZeltoBookMark", "BrowserBookmarkZelto")}},
        {EXPECTED_CLASS(WSArrayOfBrowserSearch), "ArrayOfBrowserSearch", WSShape::ListWrapper,
         {objects("BrowserSearchs", "BrowserSearch", "BrowserSearch")}},
        {EXPECTED_CLASS(WSCollectionOfLong), "CollectionOfLong", WSShape::ListWrapper,
         {int64s("items", "item")}},
    },
    {
        {"WSBrowserBookmarkZelto", "_ID", 1, 0x1},
        {"WSBrowserBookmarkZelto", "folder", 1, 0x10},
        {"WSBrowserBookmarkZelto", "modifiedDate", 1, 0x40},
        {"WSBrowserBookmarkZelto", "parent", 1, 0x80},
        {"WSBrowserBookmarkZelto", "title", 1, 0x2000},
        {"WSBrowserBookmarkZelto", "url", 1, 0x4000},
        {"WSBrowserBookmark", "_ID", 1, 0x1},
        {"WSBrowserBookmark", "title", 1, 0x10},
        {"WSBrowserBookmark", "url", 1, 0x20},
        {"WSCollectionOfBrowserBookmark", "BookMarks", 1, 0x1},
        {"WSCollectionOfBrowserBookmarkZelto", "ZeltoBookMarks", 1, 0x1},
        {"WSCollectionOfLong", "items", 1, 0x1},
    }}};

} // namespace
