#include "data_binding/Audio.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

Audio::Audio(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSAudio"));
    setRootName("MSAudio");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("id"), std::make_unique<MetaXmlValueHolder<long long, Audio>>(this, &Audio::getId, &Audio::setId));
    initialize(member("album"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getAlbum, &Audio::setAlbum));
    initialize(member("albumArt"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getAlbumArt, &Audio::setAlbumArt));
    initialize(member("albumId"), std::make_unique<MetaXmlValueHolder<long long, Audio>>(this, &Audio::getAlbumId, &Audio::setAlbumId));
    initialize(member("albumKey"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getAlbumKey, &Audio::setAlbumKey));
    initialize(member("artist"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getArtist, &Audio::setArtist));
    initialize(member("artistId"), std::make_unique<MetaXmlValueHolder<long long, Audio>>(this, &Audio::getArtistId, &Audio::setArtistId));
    initialize(member("artistKey"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getArtistKey, &Audio::setArtistKey));
    initialize(member("bookMark"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getBookMark, &Audio::setBookMark));
    initialize(member("composer"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getComposer, &Audio::setComposer));
    initialize(member("duration"), std::make_unique<MetaXmlValueHolder<long long, Audio>>(this, &Audio::getDuration, &Audio::setDuration));
    initialize(member("isAlarm"), std::make_unique<MetaXmlValueHolder<signed char, Audio>>(this, &Audio::getIsAlarm, &Audio::setIsAlarm));
    initialize(member("isMusic"), std::make_unique<MetaXmlValueHolder<signed char, Audio>>(this, &Audio::getIsMusic, &Audio::setIsMusic));
    initialize(member("isNotification"), std::make_unique<MetaXmlValueHolder<signed char, Audio>>(this, &Audio::getIsNotification, &Audio::setIsNotification));
    initialize(member("isPodcast"), std::make_unique<MetaXmlValueHolder<signed char, Audio>>(this, &Audio::getIsPodcast, &Audio::setIsPodcast));
    initialize(member("isRingtone"), std::make_unique<MetaXmlValueHolder<signed char, Audio>>(this, &Audio::getIsRingtone, &Audio::setIsRingtone));
    initialize(member("titleKey"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getTitleKey, &Audio::setTitleKey));
    initialize(member("track"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getTrack, &Audio::setTrack));
    initialize(member("year"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getYear, &Audio::setYear));
    initialize(member("data"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getData, &Audio::setData));
    initialize(member("createdDate"), std::make_unique<MetaXmlValueHolder<long long, Audio>>(this, &Audio::getCreatedDate, &Audio::setCreatedDate));
    initialize(member("modifiedDate"), std::make_unique<MetaXmlValueHolder<long long, Audio>>(this, &Audio::getModifiedDate, &Audio::setModifiedDate));
    initialize(member("displayName"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getDisplayName, &Audio::setDisplayName));
    initialize(member("mimeType"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getMimeType, &Audio::setMimeType));
    initialize(member("size"), std::make_unique<MetaXmlValueHolder<long long, Audio>>(this, &Audio::getSize, &Audio::setSize));
    initialize(member("title"), std::make_unique<MetaXmlValueHolder<std::string, Audio>>(this, &Audio::getTitle, &Audio::setTitle));
    initialize(member("playOrder"), std::make_unique<MetaXmlValueHolder<long long, Audio>>(this, &Audio::getPlayOrder, &Audio::setPlayOrder));
}

Audio::~Audio() = default;

} // namespace com_pavex_ruv::data_binding
