#pragma once
// An address-book person as the phone's raw contact: one builder per part
// of the raw contact, joined by f_WSPSRawContact. Edit mode (a phone ID of
// 0 or more) marks every part and main field present, so that the phone's
// full update clears what the person no longer has; an add marks only what
// has a value. A builder answers null when it marked nothing.
#include <QString>
#include <QtGlobal>

#include <memory>

class ABMultiValue;
class QDate;
class ABPerson;
class WSCollectionOfPSEmail;
class WSCollectionOfPSEvent;
class WSCollectionOfPSGroupMembership;
class WSCollectionOfPSIm;
class WSCollectionOfPSNote;
class WSCollectionOfPSOrganization;
class WSCollectionOfPSPhone;
class WSCollectionOfPSStructuredPostal;
class WSCollectionOfPSWebsite;
class WSObject;
class WSPSNickname;
class WSPSPhoto;
class WSPSRawContact;
class WSPSStructuredName;

// The group that stands for the phone's star.
inline const QString kZeltoFavorites = QStringLiteral("Zelto Favorites");

std::shared_ptr<WSPSStructuredName> f_WSPSStructuredName(const ABPerson& person, bool isEdit);
std::shared_ptr<WSCollectionOfPSOrganization> f_WSCollectionOfPSOrganization(const ABPerson& person, bool isEdit);
std::shared_ptr<WSCollectionOfPSStructuredPostal> f_WSCollectionOfPSStructuredPostal(const ABPerson& person, bool isEdit);
std::shared_ptr<WSCollectionOfPSWebsite> f_WSCollectionOfPSWebsite(const ABPerson& person, bool isEdit);
std::shared_ptr<WSCollectionOfPSNote> f_WSCollectionOfPSNote(const ABPerson& person, bool isEdit);
std::shared_ptr<WSCollectionOfPSPhone> f_WSCollectionOfPSPhone(const ABPerson& person, bool isEdit);
std::shared_ptr<WSCollectionOfPSEvent> f_WSCollectionOfPSEvent(const ABPerson& person, bool isEdit);
std::shared_ptr<WSCollectionOfPSIm> f_WSCollectionOfPSIm(const ABPerson& person, bool isEdit);
std::shared_ptr<WSCollectionOfPSEmail> f_WSCollectionOfPSEmail(const ABPerson& person, bool isEdit);
std::shared_ptr<WSPSPhoto> f_WSPSPhoto(const ABPerson& person, qint64 phoneID);
// The person's nickname, which the conversion tables leave out and the
// phone keeps in a row of its own.
std::shared_ptr<WSPSNickname> f_WSPSNickname(const ABPerson& person, bool isEdit);
// Never null.
std::shared_ptr<WSPSRawContact> f_WSPSRawContact(const ABPerson& person, const QString& accountName,
                                                 const QString& accountType, qint64 phoneID);
// One membership per group of the person but "Zelto Favorites", named by
// the group (no operation sends it).
std::shared_ptr<WSCollectionOfPSGroupMembership> f_WSCollectionOfPSGroupMembership(const ABPerson& person, bool isEdit);
// Whether a label of the multi-value equals label; its position in index.
bool FindFirstMatch(const ABMultiValue& values, const QString& label, qsizetype* index);
// The number and the address the phone is told are primary when the person
// prefers none: the first of the first type in the phone's order of types,
// and the first address.
qsizetype CTDefaultPrimaryPhone(const ABMultiValue& numbers);
qsizetype CTDefaultPrimaryEmail(const ABMultiValue& addresses);

// The type tables, both ways.
qint32 CTPhoneTypeOfLabel(const QString& label);
QString CTPhoneLabelOfType(qint32 type);
qint32 CTEmailTypeOfLabel(const QString& label);
QString CTEmailLabelOfType(qint32 type);
qint32 CTPostalTypeOfLabel(const QString& label);
QString CTPostalLabelOfType(qint32 type);
qint32 CTWebsiteTypeOfLabel(const QString& label);
QString CTWebsiteLabelOfType(qint32 type);
qint32 CTProtocolOfService(const QString& service);
QString CTServiceOfProtocol(qint32 protocol);
// A date value as it travels ("yyyy-MM-dd"), and back from that form or
// the numeric day forms; invalid for any other text.
QString CTDateText(const QDate& date);
QDate CTDateOfText(const QString& text);

// Marks a field of a web-service object present.
void CTMark(WSObject& object, int field);
