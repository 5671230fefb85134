#pragma once
// BrowserDataService: Bookmarks of the standard browser and of the maker's own (the Zelto members), visited URLs, searches and
// clearing the history.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSArrayOfBrowserSearch)
WS_DECLARE_CLASS(WSCollectionOfBrowserBookmark)
WS_DECLARE_CLASS(WSCollectionOfBrowserBookmarkZelto)
WS_DECLARE_CLASS(WSCollectionOfLong)
WS_DECLARE_CLASS(WSFolderSupported)

#define RUDUR_BROWSER_DATA_SERVICE_CALLS(CALL)                                                                        \
    CALL(RUDURBrowserDataServiceAddBookmarks, POST, "BrowserDataService/addBookmarks", "", (),                        \
         XML("BrowserBookmarkArray", WSCollectionOfBrowserBookmark), Object(WSCollectionOfBrowserBookmark))           \
    CALL(RUDURBrowserDataServiceAddZeltoBookmarks, POST, "BrowserDataService/addZeltoBookmarks", "", (),              \
         XML("ZeltoBrowserBookmarkArray", WSCollectionOfBrowserBookmarkZelto),                                        \
         Object(WSCollectionOfBrowserBookmarkZelto))                                                                  \
    CALL(RUDURBrowserDataServiceAddSearchUrl, POST, "BrowserDataService/addSearchUrl", "search=%@", (Text(search)),   \
         NoBody, Bool)                                                                                                \
    CALL(RUDURBrowserDataServiceCanClearHistory, GET, "BrowserDataService/canClearHistory", "", (), NoBody, Text)     \
    CALL(RUDURBrowserDataServiceClearHistory, POST, "BrowserDataService/clearHistory", "", (), NoBody, Bool)          \
    CALL(RUDURBrowserDataServiceClearSearches, POST, "BrowserDataService/clearSearches", "", (), NoBody, Bool)        \
    CALL(RUDURBrowserDataServiceDeleteBookmarks, POST, "BrowserDataService/deleteBookmarks", "", (),                  \
         XML("BrowserBookmarkIDArray", WSCollectionOfLong), Bool)                                                     \
    CALL(RUDURBrowserDataServiceDeleteFromHistory, POST, "BrowserDataService/deleteFromHistory", "url=%@",            \
         (Text(url)), NoBody, Bool)                                                                                   \
    CALL(RUDURBrowserDataServiceDeleteHistoryTimeFrame, POST, "BrowserDataService/deleteHistoryTimeFrame",            \
         "begin=%qi&end=%qi", (Long(begin), Long(end)), NoBody, Bool)                                                 \
    CALL(RUDURBrowserDataServiceGetAllBookmarks, GET, "BrowserDataService/getAllBookmarks", "", (), NoBody,           \
         Object(WSCollectionOfBrowserBookmark))                                                                       \
    CALL(RUDURBrowserDataServiceGetAllZeltoBookmarks, GET, "BrowserDataService/getAllZeltoBookmarks", "", (),         \
         NoBody, Object(WSCollectionOfBrowserBookmarkZelto))                                                          \
    CALL(RUDURBrowserDataServiceGetAllVisitedUrls, GET, "BrowserDataService/getAllVisitedUrls", "", (), NoBody,       \
         Object(WSArrayOfBrowserSearch))                                                                              \
    CALL(RUDURBrowserDataServiceIsFolderSupported, GET, "BrowserDataService/isFolderSupported", "", (), NoBody,       \
         Object(WSFolderSupported))                                                                                   \
    CALL(RUDURBrowserDataServiceService_wadl, GET, "BrowserDataService/service.wadl", "", (), NoBody, Text)           \
    CALL(RUDURBrowserDataServiceTruncateHistory, POST, "BrowserDataService/truncateHistory", "", (), NoBody, Bool)    \
    CALL(RUDURBrowserDataServiceUpdateBookmarks, POST, "BrowserDataService/updateBookmarks", "", (),                  \
         XML("BrowserBookmarkArray", WSCollectionOfBrowserBookmark), Object(WSCollectionOfBrowserBookmark))           \
    CALL(RUDURBrowserDataServiceUpdateZeltoBookmarks, POST, "BrowserDataService/updateZeltoBookmarks", "", (),        \
         XML("ZeltoBrowserBookmarkArray", WSCollectionOfBrowserBookmarkZelto),                                        \
         Object(WSCollectionOfBrowserBookmarkZelto))                                                                  \
    CALL(RUDURBrowserDataServiceUpdateVisitedHistory, POST, "BrowserDataService/updateVisitedHistory",                \
         "url=%@&real=%@", (Text(url), Bool(real)), NoBody, Bool)

RUDUR_BROWSER_DATA_SERVICE_CALLS(RUDUR_DECLARE_CALL)
