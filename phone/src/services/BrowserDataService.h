#pragma once
// The browser's bookmarks for the desktop: listings in the standard and the
// maker browser's form, adding, updating and deleting rows of the platform's
// bookmarks table, and the folder-support answer. Keeps nothing between
// requests; the writing methods want POST.
#include "RuvServiceBase.h"

#include <boost/core/noncopyable.hpp>

namespace com_pavex_ruv {

namespace data_binding {
class BrowserBookmark;
}

class BrowserDataService : public RuvServiceBase, private boost::noncopyable {
public:
    explicit BrowserDataService(const boost::shared_ptr<zuza::core::Context>& context);
    ~BrowserDataService() override;

    void startService() override {}
    void stopService() override {}

private:
    void getAllBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void deleteBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addZeltoBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateZeltoBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getAllZeltoBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void isFolderSupported(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);

    void listBookmarks(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, bool zelto);
    template <class Bookmark>
    void addBookmarksOf(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    template <class Bookmark>
    void updateBookmarksOf(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
};

} // namespace com_pavex_ruv
