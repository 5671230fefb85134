#pragma once
// The vocabulary of Outlook contact scripts and the builders that turn a
// phone raw contact into it: each builder appends to a script text, as the
// property record of a new contact (g_bEdit false) or as statements against
// the existing contact held in the script variable aContact (g_bEdit true).
#include <QList>
#include <QString>

#include <memory>
#include <optional>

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
class WSObject;

// The items of a web-service list that are there; none for no list.
template <class T>
QList<std::shared_ptr<T>> OLItems(const std::optional<QList<std::shared_ptr<T>>>& list)
{
    QList<std::shared_ptr<T>> items;
    for (const auto& item : list.value_or(QList<std::shared_ptr<T>>())) {
        if (item)
            items.append(item);
    }
    return items;
}

// Marks a field of a web-service object present (its bit in the object's mask).
void OLMark(WSObject& object, int field);

// The 42 Outlook contact property names; every Outlook-side index is one of these.
inline constexpr int g_nInfoCount = 42;
extern const char* const g_pInfoS[g_nInfoCount];
QString OLPropertyName(int index);

// One flag for the process: only one plug-in synchronises at a time, and
// every composing caller sets it first.
extern bool g_bEdit;

// The category named by phone favourites.
inline constexpr const char* OLFavoritesCategory = "Zelto Favorites";

// A text as the inside of a script string literal: backslashes, then
// quotes, escaped, so that no value can end the literal.
QString OLQuoted(const QString& text);

// Instant-message services as the script's address types, both ways.
QString OLImTypeWord(int protocol);
int OLImProtocolOfCode(quint32 code);
// E-mail types (1 home, 2 work, else other) as the script's type words, and back.
QString OLEmailTypeWord(int emailType);
int OLEmailTypeOfCode(quint32 code);

void ff_AddOLSTR(QString& text, int index, const QString& value);
void ff_DeleteOLSTR(QString& text, int index);
void ff_PreGroup(QString& text, const std::shared_ptr<WSPSRawContact>& contact);
void ff_WSPSRawContact(QString& text, const std::shared_ptr<WSPSRawContact>& contact);

void ff_WSPSStructuredName(QString& text, const std::shared_ptr<WSPSStructuredName>& part);
void ff_WSCollectionOfPSOrganization(QString& text, const std::shared_ptr<WSCollectionOfPSOrganization>& part);
void ff_WSCollectionOfPSStructuredPostal(QString& text, const std::shared_ptr<WSCollectionOfPSStructuredPostal>& part);
void ff_WSCollectionOfPSWebsite(QString& text, const std::shared_ptr<WSCollectionOfPSWebsite>& part);
void ff_WSCollectionOfPSNote(QString& text, const std::shared_ptr<WSCollectionOfPSNote>& part);
void ff_WSCollectionOfPSPhone(QString& text, const std::shared_ptr<WSCollectionOfPSPhone>& part);
void ff_WSCollectionOfPSEvent(QString& text, const std::shared_ptr<WSCollectionOfPSEvent>& part);
void ff_WSCollectionOfPSIm(QString& text, const std::shared_ptr<WSCollectionOfPSIm>& part);
void ff_WSCollectionOfPSEmail(QString& text, const std::shared_ptr<WSCollectionOfPSEmail>& part);
void ff_WSCollectionOfPSGroupMembership(QString& text, const std::shared_ptr<WSCollectionOfPSGroupMembership>& part);
void ff_WSPSPhoto(QString& text, const std::shared_ptr<WSPSPhoto>& part);
