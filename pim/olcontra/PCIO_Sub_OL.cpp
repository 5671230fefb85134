#include "PCIO_Sub_OL.h"

#include "NSString_HTMLPlainTextCovert.h"
#include "OLContactConvert.h"
#include "OLContactScript.h"
#include "PCLogControl.h"
#include "QXUtility.h"

#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSPhone.h"
#include "WSPSEmail.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSStructuredName.h"

namespace {

const QString outlookTell = QStringLiteral("tell application \"Microsoft Outlook\"");

const QString composedReturn = QStringLiteral("\nreturn {id of aContact, modification date of aContact}");

std::shared_ptr<WSPSRawContact> rawContactOf(const std::any& item)
{
    if (const auto* contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(&item))
        return *contact;
    return nullptr;
}

void logFailedScript(const char* what)
{
    PCLogControl::outputLog("Pimora log: Outlook script failed: %s", what);
}

} // namespace

const QString PCIO_Sub_OL::fullListScript = outlookTell + QStringLiteral(
    "\nreturn{first name of contacts,last name of contacts,middle name of contacts,suffix of contacts, company of contacts, "
    "job title of contacts, department of contacts, home street address of contacts, home city of contacts, home state of "
    "contacts, home country of contacts, home zip of contacts, business street address of contacts, business city of "
    "contacts, business state of contacts,business country of contacts,business zip of contacts,home web page of "
    "contacts,business web page of contacts,note of contacts,phone of contacts,home phone number of contacts,other home "
    "phone number of contacts,home fax number of contacts, business phone number of contacts,other business phone number "
    "of contacts,business fax number of contacts,pager number of contacts,mobile number of contacts,assistant phone "
    "number of contacts,{},{},{},birthday of contacts,anniversary of contacts,IM addresses of contacts,email addresses of "
    "contacts,categories of contacts,image of contacts,modification date of contacts,name of address book of contacts,id "
    "of contacts}\nend tell");
const QString PCIO_Sub_OL::fastListScript = outlookTell + QStringLiteral("\nreturn{modification date of contacts,id of contacts}\nend tell");
const QString PCIO_Sub_OL::categoryIdsScript = outlookTell + QStringLiteral("\nreturn id of categories\nend tell");
const QString PCIO_Sub_OL::categoryNamesScript = outlookTell + QStringLiteral("\nreturn name of categories\nend tell");
const QString PCIO_Sub_OL::addressBooksScript = outlookTell + QStringLiteral("\nreturn name of address books\nend tell");
const QString PCIO_Sub_OL::quitScript = outlookTell + QStringLiteral("\n quit\n end tell");

QString PCIO_Sub_OL::addFrame(const QString& body)
{
    return outlookTell + body + QStringLiteral("\nend tell");
}

QString PCIO_Sub_OL::contactFrame(qint64 id, const QString& body)
{
    return outlookTell + QStringLiteral("\nset aContact to contact id %1 of application \"Microsoft Outlook\"").arg(id) + body
           + QStringLiteral("\nend tell");
}

QString PCIO_Sub_OL::deleteFrame(qint64 id)
{
    return outlookTell + QStringLiteral("\ndelete contact id %1 of application \"Microsoft Outlook\"\nend tell").arg(id);
}

QString PCIO_Sub_OL::findScript(const QString& key)
{
    return outlookTell
           + QStringLiteral("\nset nI to -1\nrepeat with aContact in contacts\nset nI to nI + 1\nset sRt to \"\"\n"
                            "if first name of aContact is not missing value then\nset sRt to sRt & first name of aContact\nend if\n"
                            "if last name of aContact is not missing value then\nset sRt to sRt & last name of aContact\nend if\n"
                            "if sRt is \"")
           + OLQuoted(key) + QStringLiteral("\" then\nreturn nI\nend if\nend repeat\nreturn -1\nend tell");
}

QString PCIO_Sub_OL::getContactBody()
{
    QString body = QStringLiteral("\nset grt to {}\nset ddff to categories of aContact\nrepeat with aCategory in ddff\n"
                                  "set grt to grt & {name of aCategory}\nend repeat");
    body += QStringLiteral("\nset apros to properties of aContact\nreturn{");
    for (int index = 0; index <= 36; ++index)
        body += OLPropertyName(index) + QStringLiteral(" of apros,");
    body += QStringLiteral("grt,image of apros");
    body += QStringLiteral("}");
    return body;
}

QString PCIO_Sub_OL::addBody(const std::shared_ptr<WSPSRawContact>& contact)
{
    QString body;
    ff_PreGroup(body, contact);
    body += QStringLiteral("\nset aContact to make new contact with properties{");
    g_bEdit = false;
    ff_WSPSRawContact(body, contact);
    return body + composedReturn;
}

QString PCIO_Sub_OL::updateBody(const std::shared_ptr<WSPSRawContact>& contact)
{
    g_bEdit = true;
    QString body;
    ff_PreGroup(body, contact);
    ff_WSPSRawContact(body, contact);
    return body + composedReturn;
}

PCIO_Sub_OL::PCIO_Sub_OL()
    : m_sGetC(getContactBody())
{
}

qint64 PCIO_Sub_OL::idAt(qint64 index) const
{
    return index >= 0 && index < m_list.size() ? m_list.at(index) : -1;
}

ScriptDescriptorPtr PCIO_Sub_OL::doScrip(const QString& script)
{
    ScriptDescriptorPtr result = f_DoScrip(script);
    if (!result && !bQuitedApp) {
        bQuitedApp = true;
        f_DoScrip(quitScript);
        result = f_DoScrip(script);
    }
    return result;
}

std::unique_ptr<QXBackList> PCIO_Sub_OL::f_GetEditList()
{
    bQuitedApp = false;
    const ScriptDescriptorPtr result = f_DoScrip(fastListScript);
    const ScriptDescriptorPtr dates = result ? result->item(1) : nullptr;
    const ScriptDescriptorPtr ids = result ? result->item(2) : nullptr;
    if (!dates || !ids) {
        logFailedScript("fast list");
        return nullptr;
    }
    m_list.clear();
    auto list = std::make_unique<QXBackList>(ids->count());
    for (qint64 i = 0; i < ids->count(); ++i) {
        QxBackItem record;
        const ScriptDescriptorPtr id = ids->item(i + 1);
        record.nIDPC = id ? id->int32Value() : -1;
        record.ldtPC = f_GetEDLDT(dates, i);
        list->f_AddItem(&record);
        m_list.append(record.nIDPC);
    }
    return list;
}

std::optional<QXItemNList> PCIO_Sub_OL::f_GetEditListN()
{
    bQuitedApp = false;
    const ScriptDescriptorPtr result = f_DoScrip(fullListScript);
    if (!result) {
        logFailedScript("full list");
        return std::nullopt;
    }
    const ScriptDescriptorPtr categoryIds = f_DoScrip(categoryIdsScript);
    const ScriptDescriptorPtr categoryNames = f_DoScrip(categoryNamesScript);
    QList<ScriptDescriptorPtr> columns;
    for (int k = 0; k < g_nInfoCount; ++k)
        columns.append(result->item(k + 1));
    const qint64 count = columns[41] ? columns[41]->count() : 0;
    m_list.clear();
    QXItemNList rows;
    for (qint64 i = 0; i < count; ++i) {
        auto row = std::make_shared<OL_PCOB>();
        row->m_kbi.nIDPC = f_GetEDINT(columns[41], i);
        row->m_kbi.ldtPC = f_GetEDLDT(columns[39], i);
        m_list.append(row->m_kbi.nIDPC);
        for (int k = 0; k <= 29; ++k) {
            QString text = f_GetEDStr(columns[k], i);
            if (k == 19 && !text.isNull())
                text = htmlConvertToPainText(text);
            if (!text.isNull())
                row->m_idS[std::size_t(k)] = text;
        }
        for (int k : {33, 34}) {
            const qint64 time = f_GetEDLDT(columns[k], i);
            if (time >= 1)
                row->m_idS[std::size_t(k)] = OLDayText(time);
        }
        const ScriptDescriptorPtr ims = columns[35] ? columns[35]->item(i + 1) : nullptr;
        if (auto collection = OLImsOf(ims))
            row->m_idS[35] = collection;
        const ScriptDescriptorPtr emails = columns[36] ? columns[36]->item(i + 1) : nullptr;
        if (auto collection = OLEmailsOf(emails))
            row->m_idS[36] = collection;
        const ScriptDescriptorPtr references = columns[37] ? columns[37]->item(i + 1) : nullptr;
        QStringList names;
        for (qint64 r = 0; references && r < references->count(); ++r) {
            const qint32 id = f_GetEDINT(references->item(r + 1), 2);
            for (qint64 c = 0; categoryIds && c < categoryIds->count(); ++c) {
                if (f_GetEDINT(categoryIds, c) == id) {
                    const QString name = f_GetEDStr(categoryNames, c);
                    if (!name.isNull())
                        names.append(name);
                    break;
                }
            }
        }
        if (!names.isEmpty())
            row->m_idS[37] = names;
        const ScriptDescriptorPtr image = columns[38] ? columns[38]->item(i + 1) : nullptr;
        if (image && image->type() == ScriptDescriptor::Type::Data && image->bytes().size() > 8) {
            QByteArray chosen = image->bytes();
            if (!chosen.startsWith(QByteArray("\xFF\xD8\xFF\xE0", 4))) {
                const QByteArray jpeg = OLJpegOf(chosen);
                chosen = jpeg.size() > 8 ? jpeg : QByteArray();
            }
            if (!chosen.isEmpty()) {
                auto photo = std::make_shared<WSPSPhoto>();
                photo->setBytePhoto(f_PH_D_S(chosen));
                OLMark(*photo, WSPSPhoto::kbytePhoto);
                row->m_idS[38] = photo;
            }
        }
        const QString book = f_GetEDStr(columns[40], i);
        if (!book.isNull())
            row->m_idS[40] = book;
        rows.append({row, row->m_kbi});
    }
    return rows;
}

std::any PCIO_Sub_OL::f_Get(qint64, qint64 nindex)
{
    const qint64 id = idAt(nindex);
    if (nindex < 0 || nindex >= m_list.size())
        return {};
    const ScriptDescriptorPtr result = doScrip(contactFrame(id, m_sGetC));
    if (!result) {
        logFailedScript("read one");
        return {};
    }
    return result;
}

qint64 PCIO_Sub_OL::f_Add(const std::any& item, QxBackItem* prt)
{
    const auto contact = rawContactOf(item);
    if (!contact || !prt)
        return -1;
    const ScriptDescriptorPtr result = doScrip(addFrame(addBody(contact)));
    if (!result) {
        logFailedScript("add");
        return -1;
    }
    prt->nIDPC = f_GetEDINT(result, 0);
    prt->ldtPC = f_GetEDLDT(result, 1);
    return 0;
}

qint64 PCIO_Sub_OL::f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt)
{
    if (nindex < 0 || nindex >= m_list.size())
        return 0;
    const auto contact = rawContactOf(item);
    if (!contact || !prt)
        return -1;
    const ScriptDescriptorPtr result = doScrip(contactFrame(m_list.at(nindex), updateBody(contact)));
    prt->nIDPC = nid;
    if (!result) {
        logFailedScript("update");
        return -1;
    }
    prt->ldtPC = f_GetEDLDT(result, 1);
    return 0;
}

qint64 PCIO_Sub_OL::f_Del(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= m_list.size())
        return 0;
    // A refused deletion is told: otherwise the next run would take the
    // contact for new and copy it back to the phone.
    if (!doScrip(deleteFrame(m_list.at(nindex)))) {
        logFailedScript("delete");
        return -1;
    }
    return 0;
}

qint64 PCIO_Sub_OL::f_FindItem(const std::any& item, QXBackList*)
{
    const auto contact = rawContactOf(item);
    const auto name = contact ? contact->structuredName() : nullptr;
    const QString given = name ? name->sGivenName() : QString();
    const QString family = name ? name->sFamilyName() : QString();
    QString key;
    if (!given.isNull() && !family.isNull())
        key = given + family;
    else if (!given.isNull())
        key = given;
    else if (!family.isNull())
        key = family;
    const ScriptDescriptorPtr result = doScrip(findScript(key));
    return result ? result->int32Value() : -1;
}

qint64 PCIO_Sub_OL::f_FindItemN(const std::any& item, const QXItemNList& items)
{
    const auto contact = rawContactOf(item);
    if (!contact)
        return -1;
    const auto name = contact->structuredName();
    const QString key = (name ? name->sGivenName() : QString()) + (name ? name->sMiddleName() : QString())
                        + (name ? name->sFamilyName() : QString());
    const auto phoneEmails = OLItems(contact->emails() ? contact->emails()->PSEmails() : std::nullopt);
    const auto phoneNumbers = OLItems(contact->phones() ? contact->phones()->PSPhones() : std::nullopt);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto* rowPointer = std::any_cast<OL_PCOBPtr>(&items.at(i).item);
        if (!rowPointer || !*rowPointer || items.at(i).m_kbi.nUse == 1)
            continue;
        const OL_PCOB& row = **rowPointer;
        if (row.text(0) + row.text(2) + row.text(1) != key)
            continue;
        const auto rowEmails = row.object<WSCollectionOfPSEmail>(36);
        const auto macEmails = OLItems(rowEmails ? rowEmails->PSEmails() : std::nullopt);
        if (macEmails.size() != phoneEmails.size())
            continue;
        QList<bool> taken(phoneEmails.size(), false);
        bool same = true;
        for (const auto& email : macEmails) {
            bool found = false;
            for (qsizetype p = 0; p < phoneEmails.size() && !found; ++p) {
                if (!taken[p] && phoneEmails.at(p)->sEmailAddr() == email->sEmailAddr())
                    taken[p] = found = true;
            }
            same = same && found;
        }
        if (!same)
            continue;
        QStringList numbers;
        for (int slot = 20; slot <= 29; ++slot) {
            if (!row.text(slot).isEmpty())
                numbers.append(row.text(slot));
        }
        if (numbers.size() != phoneNumbers.size())
            continue;
        QList<bool> used(phoneNumbers.size(), false);
        for (const QString& number : numbers) {
            bool found = false;
            for (qsizetype p = 0; p < phoneNumbers.size() && !found; ++p) {
                if (!used[p] && phoneNumbers.at(p)->sNumber() == number)
                    used[p] = found = true;
            }
            same = same && found;
        }
        if (same)
            return i;
    }
    return -1;
}

QStringList PCIO_Sub_OL::getContactFolderInfos()
{
    QStringList names;
    const ScriptDescriptorPtr result = doScrip(addressBooksScript);
    for (qint64 i = 0; result && i < result->count(); ++i)
        names.append(f_GetEDStr(result, i));
    return names;
}
