#pragma once
// The lookups made with the recognition library: an audio CD's table of
// contents, songs fingerprinted from their WAV copies, and an album's cover.
// Results go to the delegate one track or song at a time: CD results on the
// caller's thread, file results on the library's thread.
#include "GracenoteItem.h"
#include "gnsdk.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

class PCGracenoteQueryDelegate
{
public:
    virtual ~PCGracenoteQueryDelegate() = default;
    // True for a CD result. The item is reused for the next track: copy
    // what you keep.
    virtual void gracenoteReceived(bool cd, const GracenoteItem& track) = 0;
    virtual void gracenoteFailed(const QString& error) = 0;
};

class PCGracenoteQuery
{
public:
    PCGracenoteQuery();
    ~PCGracenoteQuery();
    PCGracenoteQuery(const PCGracenoteQuery&) = delete;
    PCGracenoteQuery& operator=(const PCGracenoteQuery&) = delete;

    // CD lookup. match_cd_toc: 0 when an album was reported, -1 for no match
    // or no album, else the library's error.
    int start_cd_session();
    int match_cd_toc(const char* toc);
    int get_cd_toc_detail(gnsdk_gdo_handle_t response);
    int terminate_cd_session();
    int get_cd_toc(gnsdk_uint32_t status, gnsdk_size_t bytesDone, gnsdk_size_t bytesTotal);

    // File identification.
    int start_songs_session();
    int add_musicid_file(const QString& identifier, const QString& path);
    int match_musicid_files();
    int get_musicid_file(gnsdk_musicidfile_query_handle_t query, gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                         gnsdk_uint32_t status, gnsdk_uint32_t currentFile, gnsdk_uint32_t totalFiles);
    int get_musicid_file_detail(gnsdk_musicidfile_query_handle_t query, gnsdk_musicidfile_fileinfo_handle_t fileinfo);
    int terminate_songs_session();
    gnsdk_musicidfile_query_handle_t getHandle() const;
    // Cancels the running file identification, if any, without racing its
    // release; the library's result for the cancel.
    int cancelSongs();

    // Cover art.
    QByteArray get_album_thumbnail(gnsdk_gdo_handle_t album);
    int start_link_session();
    int terminate_link_session();

    bool isWorking() const { return m_isWorking.load(); }
    void setIsWorking(bool working) { m_isWorking.store(working); }
    PCGracenoteQueryDelegate* gracenoteDelegate() const { return m_gracenoteDelegate.load(); }
    void setGracenoteDelegate(PCGracenoteQueryDelegate* delegate) { m_gracenoteDelegate.store(delegate); }

    // The fingerprint of one file info's WAV file, written to the library.
    void fingerprint(gnsdk_musicidfile_fileinfo_handle_t fileinfo);

private:
    void failed(gnsdk_error_t error, const QString& file);

    std::atomic<bool> m_isWorking{true};
    std::atomic<PCGracenoteQueryDelegate*> m_gracenoteDelegate{nullptr};
    mutable std::mutex m_mutex; // musicArray and the handles
    QStringList m_musicArray;
    void* m_musicidfile_query_handle = nullptr; // the CD or the file query
    bool m_handleIsCd = false;
    gnsdk_link_query_handle_t m_link_query_handle = nullptr;
};
