#pragma once
// The contact records of an iPhone backup (see iTunesDataReader::getContacts)
// as the phone's raw contacts. Each part converter answers null when the
// record has nothing for its part; the owner then leaves the part out.
#include "WSValue.h"

#include <QList>
#include <QString>
#include <QVariantMap>

WS_DECLARE_CLASS(WSPSRawContact)
WS_DECLARE_CLASS(WSPSStructuredName)
WS_DECLARE_CLASS(WSCollectionOfPSOrganization)
WS_DECLARE_CLASS(WSCollectionOfPSStructuredPostal)
WS_DECLARE_CLASS(WSCollectionOfPSWebsite)
WS_DECLARE_CLASS(WSCollectionOfPSNote)
WS_DECLARE_CLASS(WSCollectionOfPSPhone)
WS_DECLARE_CLASS(WSCollectionOfPSEvent)
WS_DECLARE_CLASS(WSCollectionOfPSIm)
WS_DECLARE_CLASS(WSCollectionOfPSEmail)
WS_DECLARE_CLASS(WSCollectionOfPSGroupMembership)
WS_DECLARE_CLASS(WSPSPhoto)
WS_DECLARE_CLASS(WSPSPhone)

// rawContactId -1 leaves the metadata's id unset (a new contact).
std::shared_ptr<WSPSRawContact> ToWSPSRawContact(const QVariantMap& record, qint64 rawContactId);

std::shared_ptr<WSPSStructuredName> ToWSPSStructuredName(const QVariantMap& record);
std::shared_ptr<WSCollectionOfPSOrganization> ToWSCollectionOfPSOrganization(const QVariantMap& record);
std::shared_ptr<WSCollectionOfPSStructuredPostal> ToWSCollectionOfPSStructuredPostal(const QVariantMap& record);
std::shared_ptr<WSCollectionOfPSWebsite> ToWSCollectionOfPSWebsite(const QVariantMap& record);
std::shared_ptr<WSCollectionOfPSNote> ToWSCollectionOfPSNote(const QVariantMap& record);
// Also gives the call-log source the type of a caller's number.
std::shared_ptr<WSCollectionOfPSPhone> ToWSCollectionOfPSPhone(const QVariantMap& record);
std::shared_ptr<WSCollectionOfPSEvent> ToWSCollectionOfPSEvent(const QVariantMap& record);
std::shared_ptr<WSCollectionOfPSIm> ToWSCollectionOfPSIm(const QVariantMap& record);
std::shared_ptr<WSCollectionOfPSEmail> ToWSCollectionOfPSEmail(const QVariantMap& record);
std::shared_ptr<WSCollectionOfPSGroupMembership> ToWSCollectionOfPSGroupMembership(const QVariantMap& record);
// Photos larger than 720 on a side are sent as a smaller JPEG.
std::shared_ptr<WSPSPhoto> ToWSPSPhoto(const QVariantMap& record, qint64 rawContactId);

// Appends one phone of that type per number listed under the record's key.
void PhoneSetArray(QList<std::shared_ptr<WSPSPhone>>& target, const QString& key, int type,
                   const QVariantMap& record);
