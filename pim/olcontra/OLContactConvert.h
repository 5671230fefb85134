#pragma once
// Outlook contacts as phone raw contacts: from the 39-item list of a
// single-contact read, and from a row of the full read. A phone id of 0 or
// more is an existing phone contact, whose empty parts are sent marked so
// that the phone clears them.
#include "OL_PCOB.h"
#include "ScriptDescriptor.h"

#include <QByteArray>
#include <QString>

#include <memory>

class WSCollectionOfPSEmail;
class WSCollectionOfPSEvent;
class WSCollectionOfPSGroupMembership;
class WSCollectionOfPSIm;
class WSCollectionOfPSNote;
class WSCollectionOfPSOrganization;
class WSCollectionOfPSPhone;
class WSCollectionOfPSStructuredPostal;
class WSCollectionOfPSWebsite;
class WSPSPhoto;
class WSPSRawContact;
class WSPSStructuredName;

// The phone type of Outlook phone properties 20 to 32.
extern const int g_nPHTYPE[13];

std::shared_ptr<WSPSRawContact> f_WSPSRawContact(const ScriptDescriptorPtr& list, const QString& accountName,
                                                 const QString& accountType, qint64 phoneId);
std::shared_ptr<WSPSRawContact> f_WSPSRawContactN(const OL_PCOB& row, const QString& accountName,
                                                  const QString& accountType, qint64 phoneId);

std::shared_ptr<WSPSStructuredName> f_WSPSStructuredName(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSCollectionOfPSOrganization> f_WSCollectionOfPSOrganization(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSCollectionOfPSStructuredPostal> f_WSCollectionOfPSStructuredPostal(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSCollectionOfPSWebsite> f_WSCollectionOfPSWebsite(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSCollectionOfPSNote> f_WSCollectionOfPSNote(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSCollectionOfPSPhone> f_WSCollectionOfPSPhone(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSCollectionOfPSEvent> f_WSCollectionOfPSEvent(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSCollectionOfPSIm> f_WSCollectionOfPSIm(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSCollectionOfPSEmail> f_WSCollectionOfPSEmail(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSPSPhoto> f_WSPSPhoto(const ScriptDescriptorPtr& list, bool existing);
std::shared_ptr<WSCollectionOfPSGroupMembership> f_WSCollectionOfPSGroupMembership(const ScriptDescriptorPtr& list, bool existing);

// Outlook's addresses lists (items of IM and e-mail records) as phone rows;
// none when no record has a text address.
std::shared_ptr<WSCollectionOfPSIm> OLImsOf(const ScriptDescriptorPtr& records);
std::shared_ptr<WSCollectionOfPSEmail> OLEmailsOf(const ScriptDescriptorPtr& records);
// A picture as JPEG: re-encoded when it decodes; empty when it does not.
QByteArray OLJpegOf(const QByteArray& picture);
// Engine time as the Mac's "yyyy-MM-dd".
QString OLDayText(qint64 engineTime);
