#include "OLContactScript.h"

#include "QXUtility.h"
#include "ScriptDescriptor.h"

#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSNote.h"
#include "WSCollectionOfPSOrganization.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSStructuredPostal.h"
#include "WSCollectionOfPSWebsite.h"
#include "WSPSEmail.h"
#include "WSPSEvent.h"
#include "WSPSGroupMembership.h"
#include "WSPSIm.h"
#include "WSPSNote.h"
#include "WSPSOrganization.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"
#include "WSPSStructuredPostal.h"
#include "WSPSWebsite.h"
#include "WSClassInfo.h"
#include "WSFieldInfo.h"

#include <QDate>

#include <array>

const char* const g_pInfoS[g_nInfoCount] = {
    "first name", "last name", "middle name", "suffix", "company", "job title", "department",
    "home street address", "home city", "home state", "home country", "home zip",
    "business street address", "business city", "business state", "business country", "business zip",
    "home web page", "business web page", "note", "phone", "home phone number", "other home phone number",
    "home fax number", "business phone number", "other business phone number", "business fax number",
    "pager number", "mobile number", "assistant phone number", "custom phone 2", "custom phone 3",
    "custom phone 4", "birthday", "anniversary", "IM addresses", "email addresses", "categories", "image",
    "modification date", "name of address book", "id"};

bool g_bEdit = false;

namespace {

struct ImService
{
    int protocol;
    const char* word;
    quint32 code;
};

// The services the script carries by name; anything else is "SIP".
constexpr std::array<ImService, 8> imServices{{
    {0, "AIM", ScriptDescriptor::fourCharCode("iAIM")},
    {1, "MSN", ScriptDescriptor::fourCharCode("iMSN")},
    {2, "Yahoo", ScriptDescriptor::fourCharCode("iYAH")},
    {3, "Skype", ScriptDescriptor::fourCharCode("iSKY")},
    {4, "QQ", ScriptDescriptor::fourCharCode("iQQ ")},
    {5, "GoogleTalk", ScriptDescriptor::fourCharCode("iGTK")},
    {6, "ICQ", ScriptDescriptor::fourCharCode("iICQ")},
    {7, "Jabber", ScriptDescriptor::fourCharCode("iJAB")},
}};

QString propertyAssignment(int index)
{
    return g_bEdit ? QStringLiteral("\nset %1 of aContact to ").arg(OLPropertyName(index))
                   : OLPropertyName(index) + QLatin1Char(':');
}

// Ends a value written by propertyAssignment.
void closeAssignment(QString& text)
{
    if (!g_bEdit)
        text += QLatin1Char(',');
}

void deleteRange(QString& text, int first, int last)
{
    for (int index = first; index <= last; ++index)
        ff_DeleteOLSTR(text, index);
}

void writePostal(QString& text, const WSPSStructuredPostal& postal, int first)
{
    // A street kept only as formatted text still reaches Outlook.
    const QString street = postal.sStreet().isNull() ? postal.sFormattedAddress() : postal.sStreet();
    ff_AddOLSTR(text, first, street);
    ff_AddOLSTR(text, first + 1, postal.sCity());
    ff_AddOLSTR(text, first + 2, postal.sRegion());
    ff_AddOLSTR(text, first + 3, postal.sCountry());
    ff_AddOLSTR(text, first + 4, postal.sPostCode());
}

// The home (1) or work (2) group of properties of a postal type, or -1.
int postalGroup(int type)
{
    return type == 1 ? 7 : type == 2 ? 12 : -1;
}

int websiteProperty(int type)
{
    return type == 1 ? 17 : type == 5 ? 18 : -1;
}

int eventProperty(int type)
{
    return type == 3 ? 33 : type == 1 ? 34 : -1;
}

void writeEvent(QString& text, const WSPSEvent& event)
{
    const int property = eventProperty(event.iType());
    if (property < 0 || event.sStartDate().isNull())
        return;
    // The day's own local midnight: Outlook reads it back as the same day
    // in every zone (midnight GMT is the day before west of Greenwich).
    const QDate day = QDate::fromString(event.sStartDate(), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return;
    text += propertyAssignment(property) + QStringLiteral("date \"%1 00:00:00\"").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
    closeAssignment(text);
}

void openAddressList(QString& text, int index)
{
    text += g_bEdit ? QStringLiteral("\nset %1 of aContact to {").arg(OLPropertyName(index))
                    : OLPropertyName(index) + QStringLiteral(":{");
}

void addAddress(QString& text, bool first, const QString& address, const QString& type)
{
    if (!first)
        text += QLatin1Char(',');
    text += QStringLiteral("{address:\"%1\",type:%2}").arg(OLQuoted(address), type);
}

void closeAddressList(QString& text)
{
    text += g_bEdit ? QStringLiteral("}") : QStringLiteral("},");
}

} // namespace

void OLMark(WSObject& object, int field)
{
    const WSFieldInfo& info = object.classInfo().fields()[std::size_t(field)];
    object.setBitmap(info.mask, object.bitmap(info.mask) | info.bitMask());
}

QString OLPropertyName(int index)
{
    if (index < 0 || index >= g_nInfoCount)
        return {};
    return QString::fromLatin1(g_pInfoS[index]);
}

QString OLQuoted(const QString& text)
{
    return f_GetTRUESTR(text.isNull() ? QString(QLatin1String("")) : text);
}

QString OLImTypeWord(int protocol)
{
    for (const ImService& service : imServices) {
        if (service.protocol == protocol)
            return QString::fromLatin1(service.word);
    }
    return QStringLiteral("SIP");
}

int OLImProtocolOfCode(quint32 code)
{
    for (const ImService& service : imServices) {
        if (service.code == code)
            return service.protocol;
    }
    return -1;
}

QString OLEmailTypeWord(int emailType)
{
    return emailType == 2 ? QStringLiteral("work") : emailType == 1 ? QStringLiteral("home") : QStringLiteral("other");
}

int OLEmailTypeOfCode(quint32 code)
{
    if (code == ScriptDescriptor::fourCharCode("eWrk"))
        return 2;
    if (code == ScriptDescriptor::fourCharCode("eHme"))
        return 1;
    return 3;
}

void ff_AddOLSTR(QString& text, int index, const QString& value)
{
    const QString name = OLPropertyName(index);
    if (g_bEdit) {
        if (value.isNull()) {
            text += QStringLiteral("\nif %1 of aContact is not missing value then\nset %1 of aContact to \"\"\nend if").arg(name);
        } else {
            const QString quoted = OLQuoted(value);
            text += QStringLiteral("\nif ") + name + QStringLiteral(" of aContact is not \"") + quoted
                    + QStringLiteral("\" then\nset ") + name + QStringLiteral(" of aContact to \"") + quoted
                    + QStringLiteral("\"\nend if");
        }
    } else if (!value.isNull()) {
        text += name + QStringLiteral(":\"") + OLQuoted(value) + QStringLiteral("\",");
    }
}

void ff_DeleteOLSTR(QString& text, int index)
{
    if (g_bEdit)
        text += QStringLiteral("\ndelete %1 of aContact").arg(OLPropertyName(index));
}

void ff_PreGroup(QString& text, const std::shared_ptr<WSPSRawContact>& contact)
{
    text += QStringLiteral("\nset ags to {}");
    if (!contact)
        return;
    const auto metadata = contact->metadata();
    if (metadata && metadata->iStarred() == 1) {
        auto memberships = contact->groupMemberships();
        if (!memberships) {
            memberships = std::make_shared<WSCollectionOfPSGroupMembership>();
            contact->setGroupMemberships(memberships);
            OLMark(*contact, WSPSRawContact::kgroupMemberships);
        }
        auto favorite = std::make_shared<WSPSGroupMembership>();
        favorite->setSGroupSourceID(QString::fromLatin1(OLFavoritesCategory));
        OLMark(*favorite, WSPSGroupMembership::ksGroupSourceID);
        auto list = memberships->PSGroupMemberships().value_or(QList<std::shared_ptr<WSPSGroupMembership>>());
        list.append(favorite);
        memberships->setPSGroupMemberships(list);
        OLMark(*memberships, WSCollectionOfPSGroupMembership::kPSGroupMemberships);
    }
    const auto memberships = contact->groupMemberships();
    if (!memberships)
        return;
    for (const auto& membership : OLItems(memberships->PSGroupMemberships())) {
        const QString name = membership->sGroupSourceID();
        if (name.isNull())
            continue;
        const QString quoted = OLQuoted(name);
        text += QStringLiteral("\nset i to 0\nset ni to 1\nrepeat while i < 1\nif ni <= (count of categories) then\n"
                               "if name of item ni of categories is \"")
                + quoted
                + QStringLiteral("\" then\nset ags to ags & {item ni of categories}\nset i to 1\nend if\nelse\n"
                                 "set aCategory to make new category with properties {name:\"")
                + quoted
                + QStringLiteral("\"}\nset ags to ags & {aCategory}\nset i to 1\nend if\nset ni to ni + 1\nend repeat");
    }
}

void ff_WSPSRawContact(QString& text, const std::shared_ptr<WSPSRawContact>& contact)
{
    if (!contact)
        return;
    ff_WSPSStructuredName(text, contact->structuredName());
    ff_WSCollectionOfPSOrganization(text, contact->organizations());
    ff_WSCollectionOfPSStructuredPostal(text, contact->structuredPostals());
    ff_WSCollectionOfPSWebsite(text, contact->websites());
    ff_WSCollectionOfPSNote(text, contact->notes());
    ff_WSCollectionOfPSPhone(text, contact->phones());
    ff_WSCollectionOfPSEvent(text, contact->events());
    ff_WSCollectionOfPSIm(text, contact->ims());
    ff_WSCollectionOfPSEmail(text, contact->emails());
    ff_WSCollectionOfPSGroupMembership(text, contact->groupMemberships());
    ff_WSPSPhoto(text, contact->photo());
    if (!g_bEdit)
        text += QStringLiteral("spouse:\"\"}");
    if (const auto photo = contact->photo()) {
        text += QStringLiteral("\nset %1 of aContact to \u00abdata imgr%2\u00bb").arg(OLPropertyName(38), f_PH_PC(photo->bytePhoto()));
    } else if (g_bEdit) {
        text += QStringLiteral("\nset %1 of aContact to missing value").arg(OLPropertyName(38));
    }
}

void ff_WSPSStructuredName(QString& text, const std::shared_ptr<WSPSStructuredName>& part)
{
    if (!part) {
        deleteRange(text, 0, 3);
        return;
    }
    ff_AddOLSTR(text, 0, part->sGivenName());
    ff_AddOLSTR(text, 1, part->sFamilyName());
    ff_AddOLSTR(text, 2, part->sMiddleName());
    ff_AddOLSTR(text, 3, part->sSuffix());
}

void ff_WSCollectionOfPSOrganization(QString& text, const std::shared_ptr<WSCollectionOfPSOrganization>& part)
{
    if (!part) {
        deleteRange(text, 4, 6);
        return;
    }
    const auto organizations = OLItems(part->PSOrganizations());
    if (organizations.isEmpty())
        return;
    const auto& first = organizations.first();
    ff_AddOLSTR(text, 4, first->sCompany());
    ff_AddOLSTR(text, 5, first->sTitle());
    ff_AddOLSTR(text, 6, first->sDepartment());
}

void ff_WSCollectionOfPSStructuredPostal(QString& text, const std::shared_ptr<WSCollectionOfPSStructuredPostal>& part)
{
    if (!part) {
        deleteRange(text, 7, 16);
        return;
    }
    const auto postals = OLItems(part->PSStructuredPostals());
    if (postals.size() == 1) {
        const int group = postalGroup(postals.first()->iType());
        if (group < 0)
            return;
        writePostal(text, *postals.first(), group);
        const int other = group == 7 ? 12 : 7;
        deleteRange(text, other, other + 4);
        return;
    }
    for (qsizetype i = 0; i < postals.size() && i < 2; ++i) {
        const int group = postalGroup(postals.at(i)->iType());
        if (group >= 0)
            writePostal(text, *postals.at(i), group);
    }
}

void ff_WSCollectionOfPSWebsite(QString& text, const std::shared_ptr<WSCollectionOfPSWebsite>& part)
{
    if (!part) {
        deleteRange(text, 17, 18);
        return;
    }
    const auto sites = OLItems(part->PSWebsites());
    if (sites.size() == 1) {
        const int property = websiteProperty(sites.first()->iType());
        if (property < 0)
            return;
        ff_AddOLSTR(text, property, sites.first()->sUrl());
        ff_DeleteOLSTR(text, property == 17 ? 18 : 17);
        return;
    }
    for (const auto& site : sites) {
        const int property = websiteProperty(site->iType());
        if (property >= 0)
            ff_AddOLSTR(text, property, site->sUrl());
    }
}

void ff_WSCollectionOfPSNote(QString& text, const std::shared_ptr<WSCollectionOfPSNote>& part)
{
    if (!part) {
        ff_DeleteOLSTR(text, 19);
        return;
    }
    const auto notes = OLItems(part->PSNotes());
    if (!notes.isEmpty())
        ff_AddOLSTR(text, 19, notes.first()->sNote());
}

void ff_WSCollectionOfPSPhone(QString& text, const std::shared_ptr<WSCollectionOfPSPhone>& part)
{
    if (!part) {
        deleteRange(text, 20, 32);
        return;
    }
    bool written[10] = {};
    bool homeSeen = false;
    bool workSeen = false;
    const auto phones = OLItems(part->PSPhones());
    for (qsizetype i = 0; i < phones.size() && i < 13; ++i) {
        int property = -1;
        switch (phones.at(i)->iType()) {
        case 1:
            property = homeSeen ? 22 : 21;
            homeSeen = true;
            break;
        case 2: property = 28; break;
        case 3:
            property = workSeen ? 25 : 24;
            workSeen = true;
            break;
        case 4: property = 26; break;
        case 5: property = 23; break;
        case 6: property = 27; break;
        case 10: property = 20; break;
        case 12: property = 25; break;
        case 19: property = 29; break;
        default: break;
        }
        if (property < 0)
            continue;
        ff_AddOLSTR(text, property, phones.at(i)->sNumber());
        written[property - 20] = true;
    }
    for (int property = 20; property <= 29; ++property) {
        if (!written[property - 20])
            ff_AddOLSTR(text, property, QString());
    }
}

void ff_WSCollectionOfPSEvent(QString& text, const std::shared_ptr<WSCollectionOfPSEvent>& part)
{
    if (!part) {
        deleteRange(text, 33, 34);
        return;
    }
    const auto events = OLItems(part->PSEvents());
    if (events.size() == 1) {
        const int property = eventProperty(events.first()->iType());
        if (property < 0)
            return;
        writeEvent(text, *events.first());
        ff_DeleteOLSTR(text, property == 33 ? 34 : 33);
        return;
    }
    for (const auto& event : events)
        writeEvent(text, *event);
}

void ff_WSCollectionOfPSIm(QString& text, const std::shared_ptr<WSCollectionOfPSIm>& part)
{
    if (!part) {
        ff_DeleteOLSTR(text, 35);
        return;
    }
    openAddressList(text, 35);
    bool first = true;
    for (const auto& im : OLItems(part->PSIms())) {
        addAddress(text, first, im->sData(), OLImTypeWord(im->iProtocol()));
        first = false;
    }
    closeAddressList(text);
}

void ff_WSCollectionOfPSEmail(QString& text, const std::shared_ptr<WSCollectionOfPSEmail>& part)
{
    if (!part) {
        ff_DeleteOLSTR(text, 36);
        return;
    }
    openAddressList(text, 36);
    bool first = true;
    for (const auto& email : OLItems(part->PSEmails())) {
        addAddress(text, first, email->sEmailAddr(), OLEmailTypeWord(email->iEmailType()));
        first = false;
    }
    closeAddressList(text);
}

void ff_WSCollectionOfPSGroupMembership(QString& text, const std::shared_ptr<WSCollectionOfPSGroupMembership>& part)
{
    if (!part) {
        ff_DeleteOLSTR(text, 37);
        return;
    }
    text += propertyAssignment(37) + QStringLiteral("ags");
    closeAssignment(text);
}

void ff_WSPSPhoto(QString& text, const std::shared_ptr<WSPSPhoto>& part)
{
    if (!part) {
        ff_DeleteOLSTR(text, 38);
        return;
    }
    const QString hex = f_PH_PC(part->bytePhoto());
    if (!hex.isEmpty())
        text += propertyAssignment(38) + QStringLiteral("\u00abdata imgr%1\u00bb").arg(hex);
    else
        text += propertyAssignment(38) + QStringLiteral("missing value");
    closeAssignment(text);
}
