#include "data_binding/Audio.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

Audio::Audio(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSAudio"));
    setRootName("MSAudio");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("id"),
        RecordMember::field<std::string>("album"),
        RecordMember::field<std::string>("albumArt"),
        RecordMember::field<long long>("albumId"),
        RecordMember::field<std::string>("albumKey"),
        RecordMember::field<std::string>("artist"),
        RecordMember::field<long long>("artistId"),
        RecordMember::field<std::string>("artistKey"),
        RecordMember::field<std::string>("bookMark"),
        RecordMember::field<std::string>("composer"),
        RecordMember::field<long long>("duration"),
        RecordMember::field<signed char>("isAlarm"),
        RecordMember::field<signed char>("isMusic"),
        RecordMember::field<signed char>("isNotification"),
        RecordMember::field<signed char>("isPodcast"),
        RecordMember::field<signed char>("isRingtone"),
        RecordMember::field<std::string>("titleKey"),
        RecordMember::field<std::string>("track"),
        RecordMember::field<std::string>("year"),
        RecordMember::field<std::string>("data"),
        RecordMember::field<long long>("createdDate"),
        RecordMember::field<long long>("modifiedDate"),
        RecordMember::field<std::string>("displayName"),
        RecordMember::field<std::string>("mimeType"),
        RecordMember::field<long long>("size"),
        RecordMember::field<std::string>("title"),
        RecordMember::field<long long>("playOrder"),
    };
    declareMembers(members);
}

Audio::~Audio() = default;

} // namespace com_pavex_ruv::data_binding
