#pragma once
// The desktop's view of the phone's media store: audio playlists and their
// members, queries of the file table, and scans of newly written files.
// Apart from the bookkeeping of playlist-file updates (identifiers running
// and finished), the handlers keep no state between requests.
#include "MediaFileScanner.h"
#include "PThreadMutex.h"
#include "RuvServiceBase.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

namespace zuza::core {
class ContentResolver;
}
namespace zuza::storage {
class Cursor;
}

namespace com_pavex_ruv {

class IWebServiceResultObjectStream;
class PlaylistSync;

namespace data_binding {
class AbsoluteXmlName;
class Audio;
class MSQueryParameters;
class MediaFile;
class Playlist;
} // namespace data_binding

// Keeps a scan request alive while the scanner works: an interim 100 head
// at the first scanned file and then at most one per 10 seconds.
class ScanMediaReporter : public IMediaFileScannerListener {
public:
    explicit ScanMediaReporter(http::IHttpResponseChannel& responseChannel) : responseChannel(responseChannel) {}
    bool onFileScanned(const std::string& path, const zuza::net::Uri& uri) override;

private:
    long long lastReportTime = 0;
    http::IHttpResponseChannel& responseChannel;
};

class MediaService : public RuvServiceBase {
public:
    explicit MediaService(const boost::shared_ptr<zuza::core::Context>& context);
    ~MediaService() override;

    void startService() override {}
    void stopService() override {}

    // Runs the query into a stream that has begun its 200 reply and opened
    // the collection; one record per row.
    void queryMediaFilesImpl(const data_binding::MSQueryParameters& query, const data_binding::AbsoluteXmlName& itemName,
                             IWebServiceResultObjectStream& out);

    static boost::shared_ptr<data_binding::Playlist> createPlaylistFromCursor(zuza::storage::Cursor& cursor);
    static boost::shared_ptr<data_binding::Audio> createAudioFromMemberCursor(zuza::storage::Cursor& cursor);
    static boost::shared_ptr<data_binding::MediaFile> createMediaFileFromCursor(zuza::storage::Cursor& cursor);

    // Identifiers of finished playlist-file updates kept at most; the oldest
    // goes first. The desktop asks only about the update it just started.
    static const size_t MAX_FINISHED_UPDATES = 256;

private:
    void addAudioToPlaylist(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addPlaylists(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void deletePlaylist(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getAudios(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getPlaylists(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void queryMediaFiles(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void removeAudioFromPlaylist(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void scanMediaFiles(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updatePlaylist(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void UpdateM3UForSyncing(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void IsUpdateM3UReady(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void UpdateMediaStoreFromM3U(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);

    // With updateLock held.
    void recordFinishedUpdate(const std::string& identifier);

    static zuza::base::String findAudioFilePath(zuza::core::ContentResolver& resolver, long long audioId);

    boost::shared_ptr<PlaylistSync> playlistSync;
    PThreadMutex updateLock;
    // A multiset: two calls may run under one identifier, and the first to
    // end must not make the other read as never run.
    std::multiset<std::string> runningUpdates;
    // Identifier -> completion time (milliseconds); finishedOrder keeps the
    // identifiers in the order they finished, for the bound.
    std::map<std::string, long long> finishedUpdates;
    std::deque<std::string> finishedOrder;
};

} // namespace com_pavex_ruv
