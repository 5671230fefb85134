#pragma once
// One raw contact as a whole: its metadata, its single data rows (name, nickname, photo)
// and one nested list per kind of its other data rows.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSEmail)
WS_DECLARE_CLASS(WSCollectionOfPSEvent)
WS_DECLARE_CLASS(WSCollectionOfPSGroupMembership)
WS_DECLARE_CLASS(WSCollectionOfPSIm)
WS_DECLARE_CLASS(WSCollectionOfPSNote)
WS_DECLARE_CLASS(WSCollectionOfPSOrganization)
WS_DECLARE_CLASS(WSCollectionOfPSPhone)
WS_DECLARE_CLASS(WSCollectionOfPSRelation)
WS_DECLARE_CLASS(WSCollectionOfPSSipAddress)
WS_DECLARE_CLASS(WSCollectionOfPSStructuredPostal)
WS_DECLARE_CLASS(WSCollectionOfPSWebsite)
WS_DECLARE_CLASS(WSPSNickname)
WS_DECLARE_CLASS(WSPSPhoto)
WS_DECLARE_CLASS(WSPSRawContact)
WS_DECLARE_CLASS(WSPSRawContactMetaData)
WS_DECLARE_CLASS(WSPSStructuredName)

#define WSPSRAWCONTACT_FIELDS(F) \
    F(WSObj<WSCollectionOfPSEmail>,            emails,            setEmails,            "emails")            \
    F(WSObj<WSCollectionOfPSEvent>,            events,            setEvents,            "events")            \
    F(WSObj<WSCollectionOfPSGroupMembership>,  groupMemberships,  setGroupMemberships,  "groupMemberships")  \
    F(WSObj<WSCollectionOfPSIm>,               ims,               setIms,               "ims")               \
    F(WSObj<WSPSRawContactMetaData>,           metadata,          setMetadata,          "metadata")          \
    F(WSObj<WSPSNickname>,                     nickname,          setNickname,          "nickname")          \
    F(WSObj<WSCollectionOfPSNote>,             notes,             setNotes,             "notes")             \
    F(WSObj<WSCollectionOfPSOrganization>,     organizations,     setOrganizations,     "organizations")     \
    F(WSObj<WSCollectionOfPSPhone>,            phones,            setPhones,            "phones")            \
    F(WSObj<WSPSPhoto>,                        photo,             setPhoto,             "photo")             \
    F(WSObj<WSCollectionOfPSRelation>,         relations,         setRelations,         "relations")         \
    F(WSObj<WSCollectionOfPSSipAddress>,       sipAddresses,      setSipAddresses,      "sipAddresses")      \
    F(WSObj<WSPSStructuredName>,               structuredName,    setStructuredName,    "structuredName")    \
    F(WSObj<WSCollectionOfPSStructuredPostal>, structuredPostals, setStructuredPostals, "structuredPostals") \
    F(WSObj<WSCollectionOfPSWebsite>,          websites,          setWebsites,          "websites")

class WSPSRawContact : public WSObject
{
    WS_RECORD(WSPSRawContact, WSPSRAWCONTACT_FIELDS)

public:
    WS_BITMAP(1)
};
