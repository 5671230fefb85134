#pragma once
// One audio file as a member of a playlist.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class Audio : public WebServiceObjectBase {
public:
    explicit Audio(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Audio() override;

    bool getId(long long& out) const { return getTyped(member("id"), out); }
    void setId(const long long& value) { setValue(member("id"), WsValue(value)); }
    bool getAlbum(std::string& out) const { return getTyped(member("album"), out); }
    void setAlbum(const std::string& value) { setValue(member("album"), WsValue(value)); }
    bool getAlbumArt(std::string& out) const { return getTyped(member("albumArt"), out); }
    void setAlbumArt(const std::string& value) { setValue(member("albumArt"), WsValue(value)); }
    bool getAlbumId(long long& out) const { return getTyped(member("albumId"), out); }
    void setAlbumId(const long long& value) { setValue(member("albumId"), WsValue(value)); }
    bool getAlbumKey(std::string& out) const { return getTyped(member("albumKey"), out); }
    void setAlbumKey(const std::string& value) { setValue(member("albumKey"), WsValue(value)); }
    bool getArtist(std::string& out) const { return getTyped(member("artist"), out); }
    void setArtist(const std::string& value) { setValue(member("artist"), WsValue(value)); }
    bool getArtistId(long long& out) const { return getTyped(member("artistId"), out); }
    void setArtistId(const long long& value) { setValue(member("artistId"), WsValue(value)); }
    bool getArtistKey(std::string& out) const { return getTyped(member("artistKey"), out); }
    void setArtistKey(const std::string& value) { setValue(member("artistKey"), WsValue(value)); }
    bool getBookMark(std::string& out) const { return getTyped(member("bookMark"), out); }
    void setBookMark(const std::string& value) { setValue(member("bookMark"), WsValue(value)); }
    bool getComposer(std::string& out) const { return getTyped(member("composer"), out); }
    void setComposer(const std::string& value) { setValue(member("composer"), WsValue(value)); }
    bool getDuration(long long& out) const { return getTyped(member("duration"), out); }
    void setDuration(const long long& value) { setValue(member("duration"), WsValue(value)); }
    bool getIsAlarm(signed char& out) const { return getTyped(member("isAlarm"), out); }
    void setIsAlarm(const signed char& value) { setValue(member("isAlarm"), WsValue(value)); }
    bool getIsMusic(signed char& out) const { return getTyped(member("isMusic"), out); }
    void setIsMusic(const signed char& value) { setValue(member("isMusic"), WsValue(value)); }
    bool getIsNotification(signed char& out) const { return getTyped(member("isNotification"), out); }
    void setIsNotification(const signed char& value) { setValue(member("isNotification"), WsValue(value)); }
    bool getIsPodcast(signed char& out) const { return getTyped(member("isPodcast"), out); }
    void setIsPodcast(const signed char& value) { setValue(member("isPodcast"), WsValue(value)); }
    bool getIsRingtone(signed char& out) const { return getTyped(member("isRingtone"), out); }
    void setIsRingtone(const signed char& value) { setValue(member("isRingtone"), WsValue(value)); }
    bool getTitleKey(std::string& out) const { return getTyped(member("titleKey"), out); }
    void setTitleKey(const std::string& value) { setValue(member("titleKey"), WsValue(value)); }
    bool getTrack(std::string& out) const { return getTyped(member("track"), out); }
    void setTrack(const std::string& value) { setValue(member("track"), WsValue(value)); }
    bool getYear(std::string& out) const { return getTyped(member("year"), out); }
    void setYear(const std::string& value) { setValue(member("year"), WsValue(value)); }
    bool getData(std::string& out) const { return getTyped(member("data"), out); }
    void setData(const std::string& value) { setValue(member("data"), WsValue(value)); }
    bool getCreatedDate(long long& out) const { return getTyped(member("createdDate"), out); }
    void setCreatedDate(const long long& value) { setValue(member("createdDate"), WsValue(value)); }
    bool getModifiedDate(long long& out) const { return getTyped(member("modifiedDate"), out); }
    void setModifiedDate(const long long& value) { setValue(member("modifiedDate"), WsValue(value)); }
    bool getDisplayName(std::string& out) const { return getTyped(member("displayName"), out); }
    void setDisplayName(const std::string& value) { setValue(member("displayName"), WsValue(value)); }
    bool getMimeType(std::string& out) const { return getTyped(member("mimeType"), out); }
    void setMimeType(const std::string& value) { setValue(member("mimeType"), WsValue(value)); }
    bool getSize(long long& out) const { return getTyped(member("size"), out); }
    void setSize(const long long& value) { setValue(member("size"), WsValue(value)); }
    bool getTitle(std::string& out) const { return getTyped(member("title"), out); }
    void setTitle(const std::string& value) { setValue(member("title"), WsValue(value)); }
    bool getPlayOrder(long long& out) const { return getTyped(member("playOrder"), out); }
    void setPlayOrder(const long long& value) { setValue(member("playOrder"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
