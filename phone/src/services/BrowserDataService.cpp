#include "services/BrowserDataService.h"

#include "RuvLog.h"
#include "ServiceUtils.h"
#include "WebServiceInputObjectStream.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/BrowserBookmark.h"
#include "data_binding/BrowserBookmarkZelto.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/TextConversions.h"
#include "http/IHttpRequestChannel.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/core/Context.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace com_pavex_ruv {

using data_binding::AbsoluteXmlName;
using data_binding::BrowserBookmark;
using data_binding::BrowserBookmarkZelto;
using data_binding::SimpleRootObject;

namespace {

using ServiceUtils::isPost;

const zuza::base::String kBrowserAuthority("zuza.browser");
const zuza::net::Uri kBrowserAuthorityUri = zuza::net::Uri::parse("content://" + kBrowserAuthority.string());
const zuza::net::Uri kBookmarksUri = kBrowserAuthorityUri.buildUpon("bookmarks");

const zuza::base::String kId("_id");
const zuza::base::String kCreated("created");
const zuza::base::String kTitle("title");
const zuza::base::String kUrl("url");
const zuza::base::String kModified("modified");
const zuza::base::String kVersion("version");
const zuza::base::String kFolder("folder");
const zuza::base::String kParent("parent");
const zuza::base::String kDirty("dirty");
const zuza::base::String kSync[] = {"sync1", "sync2", "sync3", "sync4", "sync5"};

struct BrowserCursorCloser {
    void operator()(zuza::storage::Cursor* cursor) const
    {
        cursor->close();
        delete cursor;
    }
};
using BrowserCursorPtr = std::unique_ptr<zuza::storage::Cursor, BrowserCursorCloser>;

AbsoluteXmlName wsName(const char* localName)
{
    return AbsoluteXmlName(orbilo::WebServiceNamespaceURN, localName);
}

// The writing methods want POST; anything else (or no head) is answered 400.
void refuse(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, const std::string& body)
{
    ServiceUtils::sendResponse(request, response, 400, "text/plain", body, false);
}

template <class Bookmark>
constexpr bool kZelto = std::is_same_v<Bookmark, BrowserBookmarkZelto>;

template <class Bookmark>
const char* collectionOf()
{
    return kZelto<Bookmark> ? "ZeltoBrowserBookmarkArray" : "BrowserBookmarkArray";
}

void addPlainValues(const BrowserBookmark& bookmark, zuza::content::ContentValues& values)
{
    long long created = 0;
    if (bookmark.getCreatedDate(created))
        values.addValue(kCreated, created);
    std::string title;
    if (bookmark.getTitle(title) && !title.empty())
        values.addValue(kTitle, zuza::base::String(title));
    std::string url;
    if (bookmark.getUrl(url) && !url.empty()) {
        values.addValue(kUrl, zuza::base::String(url));
        RUV_LOG(3, "get the URL of %s", url.c_str());
    } else {
        RUV_LOG(4, "Failed to get the URL of %s", title.c_str());
    }
}

void addValues(const BrowserBookmark& bookmark, zuza::content::ContentValues& values)
{
    addPlainValues(bookmark, values);
}

void addValues(const BrowserBookmarkZelto& bookmark, zuza::content::ContentValues& values)
{
    addPlainValues(bookmark, values);
    long long modified = 0;
    if (bookmark.getModifiedDate(modified))
        values.addValue(kModified, modified);
    int version = 0;
    if (bookmark.getVersion(version))
        values.addValue(kVersion, version);
    bool folder = false;
    if (bookmark.getFolder(folder))
        values.addValue(kFolder, folder ? 1 : 0);
    long long parent = 0;
    if (bookmark.getParent(parent))
        values.addValue(kParent, parent);
    bool dirty = false;
    if (bookmark.getDirty(dirty))
        values.addValue(kDirty, dirty ? 1 : 0);
    // Written also when empty.
    const auto addSync = [&](const zuza::base::String& column,
                             bool (BrowserBookmarkZelto::*getter)(std::string&) const) {
        std::string sync;
        if ((bookmark.*getter)(sync))
            values.addValue(column, zuza::base::String(sync));
    };
    addSync(kSync[0], &BrowserBookmarkZelto::getSync1);
    addSync(kSync[1], &BrowserBookmarkZelto::getSync2);
    addSync(kSync[2], &BrowserBookmarkZelto::getSync3);
    addSync(kSync[3], &BrowserBookmarkZelto::getSync4);
    addSync(kSync[4], &BrowserBookmarkZelto::getSync5);
}

// The columns a listing reads, looked up once per listing.
struct ListingColumns {
    explicit ListingColumns(const zuza::storage::Cursor& cursor, bool zelto)
        : id(cursor.getColumnIndex(kId)), created(cursor.getColumnIndex(kCreated)),
          title(cursor.getColumnIndex(kTitle)), url(cursor.getColumnIndex(kUrl))
    {
        if (!zelto)
            return;
        modified = cursor.getColumnIndex(kModified);
        version = cursor.getColumnIndex(kVersion);
        folder = cursor.getColumnIndex(kFolder);
        parent = cursor.getColumnIndex(kParent);
        dirty = cursor.getColumnIndex(kDirty);
        for (size_t i = 0; i < std::size(kSync); ++i)
            sync[i] = cursor.getColumnIndex(kSync[i]);
    }
    int id, created, title, url;
    int modified = -1, version = -1, folder = -1, parent = -1, dirty = -1;
    int sync[5] = {-1, -1, -1, -1, -1};
};

bool present(const zuza::storage::Cursor& cursor, int index)
{
    return index >= 0 && !cursor.isNull(index);
}

void fillPlain(BrowserBookmark& bookmark, const zuza::storage::Cursor& cursor, const ListingColumns& columns)
{
    if (present(cursor, columns.id))
        bookmark.setID(cursor.getLong(columns.id));
    if (present(cursor, columns.created))
        bookmark.setCreatedDate(cursor.getLong(columns.created));
    if (columns.title >= 0)
        bookmark.setTitle(cursor.getString(columns.title).string());
    if (columns.url >= 0)
        bookmark.setUrl(cursor.getString(columns.url).string());
}

void fillZelto(BrowserBookmarkZelto& bookmark, const zuza::storage::Cursor& cursor, const ListingColumns& columns)
{
    fillPlain(bookmark, cursor, columns);
    if (present(cursor, columns.modified))
        bookmark.setModifiedDate(cursor.getLong(columns.modified));
    if (present(cursor, columns.version))
        bookmark.setVersion(cursor.getInt(columns.version));
    if (present(cursor, columns.folder))
        bookmark.setFolder(cursor.getInt(columns.folder) != 0);
    if (present(cursor, columns.parent))
        bookmark.setParent(cursor.getLong(columns.parent));
    if (present(cursor, columns.dirty))
        bookmark.setDirty(cursor.getInt(columns.dirty) != 0);
    const auto setSync = [&](int index, void (BrowserBookmarkZelto::*setter)(const std::string&)) {
        if (present(cursor, index))
            (bookmark.*setter)(cursor.getString(index).string());
    };
    setSync(columns.sync[0], &BrowserBookmarkZelto::setSync1);
    setSync(columns.sync[1], &BrowserBookmarkZelto::setSync2);
    setSync(columns.sync[2], &BrowserBookmarkZelto::setSync3);
    setSync(columns.sync[3], &BrowserBookmarkZelto::setSync4);
    setSync(columns.sync[4], &BrowserBookmarkZelto::setSync5);
}

} // namespace

BrowserDataService::BrowserDataService(const boost::shared_ptr<zuza::core::Context>& context)
    : RuvServiceBase(context)
{
    registerServiceFuncs<BrowserDataService>(this, {
        {"getAllBookmarks", &BrowserDataService::getAllBookmarks},
        {"deleteBookmarks", &BrowserDataService::deleteBookmarks},
        {"updateBookmarks", &BrowserDataService::updateBookmarks},
        {"addBookmarks", &BrowserDataService::addBookmarks},
        {"addZeltoBookmarks", &BrowserDataService::addZeltoBookmarks},
        {"updateZeltoBookmarks", &BrowserDataService::updateZeltoBookmarks},
        {"getAllZeltoBookmarks", &BrowserDataService::getAllZeltoBookmarks},
        {"isFolderSupported", &BrowserDataService::isFolderSupported},
    });
}

BrowserDataService::~BrowserDataService() = default;

void BrowserDataService::getAllBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    listBookmarks(request, response, false);
}

void BrowserDataService::getAllZeltoBookmarks(http::IHttpRequestChannel& request,
                                              http::IHttpResponseChannel& response)
{
    listBookmarks(request, response, true);
}

// Each row is built, sent as its own chunk and dropped before the next row
// is read: the listing holds one bookmark whatever the table's size.
void BrowserDataService::listBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                                       bool zelto)
{
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    BrowserCursorPtr cursor(resolver->queryN(kBookmarksUri, nullptr, nullptr, nullptr, nullptr));
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN,
                        zelto ? collectionOf<BrowserBookmarkZelto>() : collectionOf<BrowserBookmark>());
    if (cursor) {
        const ListingColumns columns(*cursor, zelto);
        while (cursor->moveToNext()) {
            if (zelto) {
                BrowserBookmarkZelto bookmark(wsName("ZeltoBookMark"));
                fillZelto(bookmark, *cursor, columns);
                out.SendObject(bookmark);
            } else {
                BrowserBookmark bookmark(wsName("BookMark"));
                fillPlain(bookmark, *cursor, columns);
                out.SendObject(bookmark);
            }
        }
        cursor->close();
    }
    out.EndCollection();
    out.EndResponse();
}

void BrowserDataService::deleteBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!isPost(request)) {
        RUV_LOG(5, "Invalid method for deleting book marks, must be POST");
        refuse(request, response, "the request must be POST");
        return;
    }
    std::vector<boost::shared_ptr<SimpleRootObject<long long>>> ids;
    WebServiceInputObjectStream input(request);
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "BrowserBookmarkIDArray", ids)) {
        RUV_LOG(5, "Failed to parse parameter for deleting book-marks");
        refuse(request, response, "the query parameter is invalid");
        return;
    }
    std::string selection;
    bool idWritten = false;
    for (const auto& item : ids) {
        if (selection.empty())
            selection = kId.string() + " IN (";
        long long id = -1;
        if (item)
            item->getValue(id);
        if (id < 0) {
            RUV_LOG(4, "the id (%lld) of the book-mark to be deleted is smaller than 0 => ignored.", id);
            continue;
        }
        selection += (idWritten ? "," : "") + longLongToString(id);
        idWritten = true;
    }
    if (!selection.empty()) {
        selection += ")";
        const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
        const zuza::base::String where(selection);
        const long deleted = resolver->deleteData(kBookmarksUri, &where, nullptr);
        RUV_LOG(3, "deleted %ld book-marks", deleted);
    }
    ServiceUtils::sendResponse(request, response, 200, "", "", false);
}

void BrowserDataService::addBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    addBookmarksOf<BrowserBookmark>(request, response);
}

void BrowserDataService::addZeltoBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    addBookmarksOf<BrowserBookmarkZelto>(request, response);
}

void BrowserDataService::updateBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    updateBookmarksOf<BrowserBookmark>(request, response);
}

void BrowserDataService::updateZeltoBookmarks(http::IHttpRequestChannel& request,
                                              http::IHttpResponseChannel& response)
{
    updateBookmarksOf<BrowserBookmarkZelto>(request, response);
}

// A desktop's "_ID" never reaches the platform: the new row's id replaces
// it (-1 when the insert failed); everything else goes back as it came.
template <class Bookmark>
void BrowserDataService::addBookmarksOf(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!isPost(request)) {
        if (kZelto<Bookmark>)
            RUV_LOG(5, "Invalid method for adding Zelto book marks, must be POST");
        else
            RUV_LOG(5, "Invalid method for adding book marks, must be POST");
        refuse(request, response, "the request must be POST");
        return;
    }
    std::vector<boost::shared_ptr<Bookmark>> bookmarks;
    WebServiceInputObjectStream input(request);
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, collectionOf<Bookmark>(), bookmarks)) {
        RUV_LOG(5, "Failed to parse parameter for adding book-marks");
        refuse(request, response, "the query parameter is invalid");
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, collectionOf<Bookmark>());
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    for (const auto& bookmark : bookmarks) {
        zuza::content::ContentValues values;
        addValues(*bookmark, values);
        const zuza::net::Uri row = resolver->insert(kBookmarksUri, values);
        if (row != zuza::net::Uri::EMPTY()) {
            bookmark->setID(zuza::content::ContentUris::parseId(row));
        } else {
            RUV_LOG(4, "Failed to insert one bookmark");
            bookmark->setID(-1);
        }
        out.SendObject(*bookmark);
    }
    out.EndCollection();
    out.EndResponse();
}

// One reply item per request item, in order: the item itself when its row
// changed, else the placeholder (the type's default name, "_ID" -1).
template <class Bookmark>
void BrowserDataService::updateBookmarksOf(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!isPost(request)) {
        if (kZelto<Bookmark>)
            RUV_LOG(5, "Invalid method for updating zelto book marks, must be POST");
        else
            RUV_LOG(5, "Invalid method for updating book marks, must be POST");
        refuse(request, response, "the request must be POST");
        return;
    }
    std::vector<boost::shared_ptr<Bookmark>> bookmarks;
    WebServiceInputObjectStream input(request);
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, collectionOf<Bookmark>(), bookmarks)) {
        if (kZelto<Bookmark>)
            RUV_LOG(5, "Failed to parse parameter for updating zelto book-marks");
        else
            RUV_LOG(5, "Failed to parse parameter for updating book-marks");
        refuse(request, response, "the query parameter is invalid");
        return;
    }
    Bookmark placeholder;
    placeholder.setID(-1);
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, collectionOf<Bookmark>());
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    for (const auto& bookmark : bookmarks) {
        long long id = -1;
        bookmark->getID(id);
        if (id < 0) {
            if (kZelto<Bookmark>)
                RUV_LOG(4, "the id (%lld) of the zelto book-mark to be updated is smaller than 0 => ignored.", id);
            else
                RUV_LOG(4, "the id (%lld) of the book-mark to be updated is smaller than 0 => ignored.", id);
            out.SendObject(placeholder);
            continue;
        }
        zuza::content::ContentValues values;
        addValues(*bookmark, values);
        const int changed =
            resolver->update(zuza::content::ContentUris::withAppendedId(kBookmarksUri, id), values, nullptr, nullptr);
        if (changed == 1) {
            out.SendObject(*bookmark);
            continue;
        }
        if (kZelto<Bookmark>)
            RUV_LOG(4, "Failed to update the zelto book-mark with id %lld.", id);
        else
            RUV_LOG(4, "Failed to update the book-mark with id %lld.", id);
        out.SendObject(placeholder);
    }
    out.EndCollection();
    out.EndResponse();
}

void BrowserDataService::isFolderSupported(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    SimpleRootObject<bool> supported(wsName("FolderSupported"));
    supported.setValue(true);
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.SendObject(supported);
    out.EndResponse();
}

} // namespace com_pavex_ruv
