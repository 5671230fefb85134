#include "OutlookStandIn.h"

#include "OutlookCalendarForms.h"
#include "OutlookScriptReader.h"
#include "OutlookStore.h"
#include "ScriptHost.h"

#include <QDateTime>
#include <QFileInfo>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace {

std::atomic<int> g_failures{0};
std::atomic<int> g_quits{0};

const QString tell = QStringLiteral("tell application \"Microsoft Outlook\"");
const QString endTell = QStringLiteral("\nend tell");
const QString returnIdAndDate = QStringLiteral("\nreturn {id of aContact, modification date of aContact}");

ScriptDescriptorPtr missingValue()
{
    return ScriptDescriptor::enumerator(ScriptDescriptor::fourCharCode("msng"));
}

// ---- Values as Outlook answers them --------------------------------------

struct TypeWord
{
    const char* word;
    quint32 code;
};

constexpr std::array<TypeWord, 3> emailTypes{{
    {"work", ScriptDescriptor::fourCharCode("eWrk")},
    {"home", ScriptDescriptor::fourCharCode("eHme")},
    {"other", ScriptDescriptor::fourCharCode("eOth")},
}};

constexpr std::array<TypeWord, 9> imTypes{{
    {"AIM", ScriptDescriptor::fourCharCode("iAIM")},
    {"MSN", ScriptDescriptor::fourCharCode("iMSN")},
    {"Yahoo", ScriptDescriptor::fourCharCode("iYAH")},
    {"Skype", ScriptDescriptor::fourCharCode("iSKY")},
    {"QQ", ScriptDescriptor::fourCharCode("iQQ ")},
    {"GoogleTalk", ScriptDescriptor::fourCharCode("iGTK")},
    {"ICQ", ScriptDescriptor::fourCharCode("iICQ")},
    {"Jabber", ScriptDescriptor::fourCharCode("iJAB")},
    {"SIP", ScriptDescriptor::fourCharCode("iSIP")},
}};

template <std::size_t N>
std::optional<quint32> codeOf(const std::array<TypeWord, N>& table, const QString& word)
{
    for (const TypeWord& type : table) {
        if (word == QLatin1String(type.word))
            return type.code;
    }
    return std::nullopt;
}

ScriptDescriptorPtr textValue(const QString& text)
{
    return text.isEmpty() ? missingValue() : ScriptDescriptor::text(text);
}

ScriptDescriptorPtr dateValue(const std::optional<qint64>& msecs)
{
    return msecs ? ScriptDescriptor::longDate(QDateTime::fromMSecsSinceEpoch(*msecs)) : missingValue();
}

// Each address as the pair {address, type code}.
template <std::size_t N>
ScriptDescriptorPtr addressValue(const QList<OutlookAddress>& addresses, const std::array<TypeWord, N>& table)
{
    QList<ScriptDescriptorPtr> items;
    for (const OutlookAddress& address : addresses) {
        items.append(ScriptDescriptor::list(
            {ScriptDescriptor::text(address.address), ScriptDescriptor::enumerator(codeOf(table, address.type).value_or(0))}));
    }
    return ScriptDescriptor::list(items);
}

ScriptDescriptorPtr imageValue(const QByteArray& image)
{
    return image.isEmpty() ? missingValue() : ScriptDescriptor::data(image);
}

// A category reference: {class, "id", id}, its id the third item.
ScriptDescriptorPtr categoryReference(qint64 id)
{
    return ScriptDescriptor::list({ScriptDescriptor::enumerator(ScriptDescriptor::fourCharCode("ctgy")),
                                   ScriptDescriptor::text(QStringLiteral("id")), ScriptDescriptor::integer(qint32(id))});
}

// Property index of a contact as Outlook answers it (the whole-list and the
// single-contact reads share it).
ScriptDescriptorPtr propertyValue(const OutlookContact& contact, int index)
{
    if (index < OutlookContact::textCount)
        return textValue(contact.texts[std::size_t(index)]);
    switch (index) {
    case 33: return dateValue(contact.birthday);
    case 34: return dateValue(contact.anniversary);
    case 35: return addressValue(contact.ims, imTypes);
    case 36: return addressValue(contact.emails, emailTypes);
    case 37: {
        QList<ScriptDescriptorPtr> references;
        for (const qint64 id : contact.categories)
            references.append(categoryReference(id));
        return ScriptDescriptor::list(references);
    }
    case 38: return imageValue(contact.image);
    case 39: return dateValue(contact.modified);
    case 40: return textValue(contact.addressBook);
    case 41: return ScriptDescriptor::integer(qint32(contact.id));
    default: return missingValue();
    }
}

ScriptDescriptorPtr idAndDate(const OutlookContact& contact)
{
    return ScriptDescriptor::list({ScriptDescriptor::integer(qint32(contact.id)), dateValue(contact.modified)});
}

// ---- Whole-store forms ----------------------------------------------------

QString fullListScript()
{
    QString script = tell + QStringLiteral("\nreturn{");
    static const char* const separators[] = {
        ",", ",", ",", ", ", ", ", ", ", ", ", ", ", ", ", ", ", ", ", ", ", ", ", ", ", ",", ",", ",", ",", ",", ",", ",",
        ",", ",", ", ", ",", ",", ",", ",", ",", ",", ",", ",", ",", ",", ",", ",", ",", ",", ",", ",", ",", ","};
    for (int index = 0; index < OutlookPropertyCount; ++index) {
        if (index > 0)
            script += QLatin1String(separators[index - 1]);
        script += index >= 30 && index <= 32 ? QStringLiteral("{}") : OutlookPropertyName(index) + QStringLiteral(" of contacts");
    }
    return script + QStringLiteral("}") + endTell;
}

ScriptDescriptorPtr fullList(OutlookStore& store)
{
    const auto contacts = store.contacts();
    if (!contacts)
        return nullptr;
    QList<ScriptDescriptorPtr> columns;
    for (int index = 0; index < OutlookPropertyCount; ++index) {
        QList<ScriptDescriptorPtr> column;
        if (index < 30 || index > 32) {
            for (const OutlookContact& contact : *contacts)
                column.append(propertyValue(contact, index));
        }
        columns.append(ScriptDescriptor::list(column));
    }
    return ScriptDescriptor::list(columns);
}

ScriptDescriptorPtr fastList(OutlookStore& store)
{
    const auto contacts = store.contacts();
    if (!contacts)
        return nullptr;
    QList<ScriptDescriptorPtr> dates;
    QList<ScriptDescriptorPtr> ids;
    for (const OutlookContact& contact : *contacts) {
        dates.append(dateValue(contact.modified));
        ids.append(ScriptDescriptor::integer(qint32(contact.id)));
    }
    return ScriptDescriptor::list({ScriptDescriptor::list(dates), ScriptDescriptor::list(ids)});
}

ScriptDescriptorPtr categoryColumn(OutlookStore& store, bool names)
{
    const auto categories = store.categories();
    if (!categories)
        return nullptr;
    QList<ScriptDescriptorPtr> items;
    for (const OutlookCategory& category : *categories)
        items.append(names ? ScriptDescriptor::text(category.name) : ScriptDescriptor::integer(qint32(category.id)));
    return ScriptDescriptor::list(items);
}

ScriptDescriptorPtr addressBooks(OutlookStore& store)
{
    const auto books = store.addressBooks();
    if (!books)
        return nullptr;
    QList<ScriptDescriptorPtr> items;
    for (const QString& name : *books)
        items.append(ScriptDescriptor::text(name));
    return ScriptDescriptor::list(items);
}

using StoreForm = std::function<ScriptDescriptorPtr(OutlookStore&)>;

const QList<QPair<QString, StoreForm>>& wholeStoreForms()
{
    static const QList<QPair<QString, StoreForm>> forms{
        {fullListScript(), fullList},
        {tell + QStringLiteral("\nreturn{modification date of contacts,id of contacts}") + endTell, fastList},
        {tell + QStringLiteral("\nreturn id of categories") + endTell, [](OutlookStore& store) { return categoryColumn(store, false); }},
        {tell + QStringLiteral("\nreturn name of categories") + endTell, [](OutlookStore& store) { return categoryColumn(store, true); }},
        {tell + QStringLiteral("\nreturn name of address books") + endTell, addressBooks},
    };
    return forms;
}

// ---- Reading one contact ---------------------------------------------------

QString readOneBody()
{
    QString body = QStringLiteral("\nset grt to {}\nset ddff to categories of aContact\nrepeat with aCategory in ddff\n"
                                  "set grt to grt & {name of aCategory}\nend repeat\nset apros to properties of aContact\nreturn{");
    for (int index = 0; index <= 36; ++index)
        body += OutlookPropertyName(index) + QStringLiteral(" of apros,");
    return body + QStringLiteral("grt,image of apros}");
}

ScriptDescriptorPtr readOne(OutlookStore& store, const OutlookContact& contact)
{
    QList<ScriptDescriptorPtr> items;
    for (int index = 0; index <= 36; ++index)
        items.append(propertyValue(contact, index));
    const auto categories = store.categories();
    if (!categories)
        return nullptr;
    QList<ScriptDescriptorPtr> names;
    for (const qint64 id : contact.categories) {
        for (const OutlookCategory& category : *categories) {
            if (category.id == id) {
                names.append(ScriptDescriptor::text(category.name));
                break;
            }
        }
    }
    items.append(ScriptDescriptor::list(names));
    items.append(imageValue(contact.image));
    return ScriptDescriptor::list(items);
}

// ---- Writing a contact -----------------------------------------------------

// What a composed add or update does, run only once the whole text reads.
struct Edit
{
    OutlookStore& store;
    OutlookContact& contact;
    QList<qint64> ags;
    bool failed = false;
};
using Step = std::function<void(Edit&)>;

void setText(OutlookContact& contact, int index, const QString& value)
{
    contact.texts[std::size_t(index)] = value;
}

void clearProperty(OutlookContact& contact, int index)
{
    if (index < OutlookContact::textCount) {
        setText(contact, index, QString());
        return;
    }
    switch (index) {
    case 33: contact.birthday.reset(); break;
    case 34: contact.anniversary.reset(); break;
    case 35: contact.ims.clear(); break;
    case 36: contact.emails.clear(); break;
    case 37: contact.categories.clear(); break;
    case 38: contact.image.clear(); break;
    default: break;
    }
}

// "{address:\"…\",type:word}" items of a list, "{" and "}" included.
bool readAddresses(OutlookScriptReader& reader, int index, QList<OutlookAddress>* addresses)
{
    if (!reader.word(QLatin1StringView("{")))
        return false;
    QList<OutlookAddress> list;
    if (!reader.word(QLatin1StringView("}"))) {
        do {
            OutlookAddress address;
            if (!reader.word(QLatin1StringView("{address:")) || !reader.stringLiteral(&address.address)
                || !reader.word(QLatin1StringView(",type:")))
                return false;
            const QString rest = reader.rest();
            const qsizetype end = rest.indexOf(QLatin1Char('}'));
            if (end <= 0)
                return false;
            address.type = rest.left(end);
            const bool known = index == 35 ? codeOf(imTypes, address.type).has_value() : codeOf(emailTypes, address.type).has_value();
            if (!known)
                return false;
            reader.reset(reader.position() + end + 1);
            list.append(address);
        } while (reader.word(QLatin1StringView(",")));
        if (!reader.word(QLatin1StringView("}")))
            return false;
    }
    *addresses = list;
    return true;
}

// The value of a non-text property after "to " or ":".
std::optional<Step> readValue(OutlookScriptReader& reader, int index)
{
    if (index == 33 || index == 34) {
        qint64 msecs = 0;
        if (!reader.date(&msecs))
            return std::nullopt;
        return Step([index, msecs](Edit& edit) { (index == 33 ? edit.contact.birthday : edit.contact.anniversary) = msecs; });
    }
    if (index == 35 || index == 36) {
        QList<OutlookAddress> addresses;
        if (!readAddresses(reader, index, &addresses))
            return std::nullopt;
        return Step([index, addresses](Edit& edit) { (index == 35 ? edit.contact.ims : edit.contact.emails) = addresses; });
    }
    if (index == 37) {
        if (!reader.word(QLatin1StringView("ags")))
            return std::nullopt;
        return Step([](Edit& edit) { edit.contact.categories = edit.ags; });
    }
    if (index == 38) {
        QByteArray image;
        if (reader.rawData(&image))
            return Step([image](Edit& edit) { edit.contact.image = image; });
        if (reader.word(QLatin1StringView("missing value")))
            return Step([](Edit& edit) { edit.contact.image.clear(); });
    }
    return std::nullopt;
}

// The category list the builders prepare: "set ags to {}", then one loop
// per category name, collecting the first of that name or making it.
bool readCategoryLoops(OutlookScriptReader& reader, std::vector<Step>* steps)
{
    if (!reader.word(QLatin1StringView("\nset ags to {}")))
        return false;
    for (;;) {
        const qsizetype start = reader.position();
        QString name;
        QString again;
        if (!reader.word(QLatin1StringView("\nset i to 0\nset ni to 1\nrepeat while i < 1\nif ni <= (count of categories) then\n"
                                          "if name of item ni of categories is "))) {
            return true;
        }
        if (!reader.stringLiteral(&name)
            || !reader.word(QLatin1StringView(" then\nset ags to ags & {item ni of categories}\nset i to 1\nend if\nelse\n"
                                              "set aCategory to make new category with properties {name:"))
            || !reader.stringLiteral(&again) || again != name
            || !reader.word(QLatin1StringView("}\nset ags to ags & {aCategory}\nset i to 1\nend if\nset ni to ni + 1\nend repeat"))) {
            reader.reset(start);
            return false;
        }
        steps->push_back([name](Edit& edit) {
            const auto categories = edit.store.categories();
            if (!categories) {
                edit.failed = true;
                return;
            }
            for (const OutlookCategory& category : *categories) {
                if (category.name == name) {
                    edit.ags.append(category.id);
                    return;
                }
            }
            const qint64 id = edit.store.addCategory(name);
            if (id < 0)
                edit.failed = true;
            else
                edit.ags.append(id);
        });
    }
}

// The property record of a new contact, up to and including its closing
// "spouse:\"\"}".
bool readNewContactRecord(OutlookScriptReader& reader, std::vector<Step>* steps)
{
    if (!reader.word(QLatin1StringView("\nset aContact to make new contact with properties{")))
        return false;
    while (!reader.word(QLatin1StringView("spouse:\"\"}"))) {
        int index = -1;
        if (!reader.property(&index) || index > 38 || !reader.word(QLatin1StringView(":")))
            return false;
        if (index < OutlookContact::textCount) {
            QString value;
            if (!reader.stringLiteral(&value))
                return false;
            steps->push_back([index, value](Edit& edit) { setText(edit.contact, index, value); });
        } else {
            const auto step = readValue(reader, index);
            if (!step)
                return false;
            steps->push_back(*step);
        }
        if (!reader.word(QLatin1StringView(",")))
            return false;
    }
    return true;
}

// One statement of an update against aContact.
bool readStatement(OutlookScriptReader& reader, std::vector<Step>* steps)
{
    const qsizetype start = reader.position();
    int index = -1;
    if (reader.word(QLatin1StringView("\nif ")) && reader.property(&index) && index < OutlookContact::textCount
        && reader.word(QLatin1StringView(" of aContact is not "))) {
        QString value;
        QString again;
        if (reader.word(QLatin1StringView("missing value then\nset ")) && reader.property(index)
            && reader.word(QLatin1StringView(" of aContact to \"\"\nend if"))) {
            steps->push_back([index](Edit& edit) { clearProperty(edit.contact, index); });
            return true;
        }
        if (reader.stringLiteral(&value) && reader.word(QLatin1StringView(" then\nset ")) && reader.property(index)
            && reader.word(QLatin1StringView(" of aContact to ")) && reader.stringLiteral(&again) && again == value
            && reader.word(QLatin1StringView("\nend if"))) {
            steps->push_back([index, value](Edit& edit) { setText(edit.contact, index, value); });
            return true;
        }
        reader.reset(start);
        return false;
    }
    reader.reset(start);
    if (reader.word(QLatin1StringView("\ndelete ")) && reader.property(&index) && index <= 38
        && reader.word(QLatin1StringView(" of aContact"))) {
        steps->push_back([index](Edit& edit) { clearProperty(edit.contact, index); });
        return true;
    }
    reader.reset(start);
    if (reader.word(QLatin1StringView("\nset ")) && reader.property(&index) && index >= 33 && index <= 38
        && reader.word(QLatin1StringView(" of aContact to "))) {
        if (const auto step = readValue(reader, index)) {
            steps->push_back(*step);
            return true;
        }
    }
    reader.reset(start);
    return false;
}

// The end every composed write has.
bool readReturnAndEnd(OutlookScriptReader& reader)
{
    return reader.word(returnIdAndDate) && reader.word(endTell) && reader.atEnd();
}

std::optional<ScriptDescriptorPtr> applyEdit(OutlookStore& store, OutlookContact& contact, const std::vector<Step>& steps)
{
    Edit edit{store, contact, {}};
    for (const Step& step : steps) {
        step(edit);
        if (edit.failed)
            return ScriptDescriptorPtr();
    }
    if (!store.save(contact))
        return ScriptDescriptorPtr();
    return idAndDate(contact);
}

// "tell …" then the add body.
std::optional<ScriptDescriptorPtr> addContact(OutlookStore& store, OutlookScriptReader& reader)
{
    std::vector<Step> steps;
    if (!readCategoryLoops(reader, &steps) || !readNewContactRecord(reader, &steps))
        return std::nullopt;
    while (!reader.atEnd() && reader.rest() != returnIdAndDate + endTell) {
        // Only the picture may follow the record.
        int index = -1;
        const qsizetype start = reader.position();
        if (!reader.word(QLatin1StringView("\nset ")) || !reader.property(&index) || index != 38
            || !reader.word(QLatin1StringView(" of aContact to "))) {
            reader.reset(start);
            return std::nullopt;
        }
        QByteArray image;
        if (!reader.rawData(&image))
            return std::nullopt;
        steps.push_back([image](Edit& edit) { edit.contact.image = image; });
    }
    if (!readReturnAndEnd(reader))
        return std::nullopt;
    OutlookContact contact;
    return applyEdit(store, contact, steps);
}

std::optional<ScriptDescriptorPtr> updateContact(OutlookStore& store, OutlookScriptReader& reader, qint64 id)
{
    std::vector<Step> steps;
    if (!readCategoryLoops(reader, &steps))
        return std::nullopt;
    while (!readReturnAndEnd(reader)) {
        if (!readStatement(reader, &steps))
            return std::nullopt;
    }
    auto contact = store.contact(id);
    if (!contact)
        return ScriptDescriptorPtr();
    return applyEdit(store, *contact, steps);
}

// ---- The name search -------------------------------------------------------

const QString findHead = QStringLiteral(
    "\nset nI to -1\nrepeat with aContact in contacts\nset nI to nI + 1\nset sRt to \"\"\n"
    "if first name of aContact is not missing value then\nset sRt to sRt & first name of aContact\nend if\n"
    "if last name of aContact is not missing value then\nset sRt to sRt & last name of aContact\nend if\nif sRt is ");
const QString findTail = QStringLiteral(" then\nreturn nI\nend if\nend repeat\nreturn -1");

ScriptDescriptorPtr findByName(OutlookStore& store, const QString& key)
{
    const auto contacts = store.contacts();
    if (!contacts)
        return nullptr;
    for (qsizetype position = 0; position < contacts->size(); ++position) {
        const OutlookContact& contact = contacts->at(position);
        if (contact.texts[0] + contact.texts[1] == key)
            return ScriptDescriptor::integer(qint32(position));
    }
    return ScriptDescriptor::integer(-1);
}

// ---- Dispatch --------------------------------------------------------------

std::optional<ScriptDescriptorPtr> answer(const QString& script)
{
    if (script == tell + QStringLiteral("\n quit\n end tell")) {
        ++g_quits;
        return ScriptDescriptor::boolean(true);
    }
    if (!script.startsWith(tell))
        return std::nullopt;
    // From here on the text addresses Outlook: what does not read fails.
    if (g_failures > 0) {
        --g_failures;
        return ScriptDescriptorPtr();
    }
    OutlookStore store(OutlookStore::databasePath());
    if (!store.isOpen())
        return ScriptDescriptorPtr();
    if (auto calendar = OutlookCalendarAnswer(store, script))
        return *calendar;
    for (const auto& [text, form] : wholeStoreForms()) {
        if (script == text)
            return form(store);
    }
    OutlookScriptReader reader(script);
    reader.word(tell);
    const qsizetype afterTell = reader.position();
    qint64 id = 0;
    if (reader.word(QLatin1StringView("\ndelete contact id ")) && reader.integer(&id)
        && reader.word(QLatin1StringView(" of application \"Microsoft Outlook\"")) && reader.word(endTell) && reader.atEnd()) {
        if (!store.remove(id))
            return ScriptDescriptorPtr();
        return ScriptDescriptor::boolean(true);
    }
    reader.reset(afterTell);
    if (reader.word(QLatin1StringView("\nset aContact to contact id ")) && reader.integer(&id)
        && reader.word(QLatin1StringView(" of application \"Microsoft Outlook\""))) {
        static const QString readOneText = readOneBody() + endTell;
        if (reader.rest() == readOneText) {
            const auto contact = store.contact(id);
            return contact ? readOne(store, *contact) : ScriptDescriptorPtr();
        }
        if (auto updated = updateContact(store, reader, id))
            return updated;
        return ScriptDescriptorPtr();
    }
    reader.reset(afterTell);
    QString key;
    if (reader.word(findHead) && reader.stringLiteral(&key) && reader.word(findTail) && reader.word(endTell) && reader.atEnd())
        return findByName(store, key);
    reader.reset(afterTell);
    if (auto added = addContact(store, reader))
        return added;
    return ScriptDescriptorPtr();
}

} // namespace

void OutlookStandIn::install()
{
    ScriptHost::instance().registerForms(QStringLiteral("Microsoft Outlook"), answer);
    ScriptHost::instance().registerApplication(QString::fromLatin1(bundleIdentifier),
                                               [] { return QFileInfo::exists(OutlookStore::databasePath()); });
}

void OutlookStandIn::uninstall()
{
    ScriptHost::instance().unregisterForms(QStringLiteral("Microsoft Outlook"));
    ScriptHost::instance().unregisterApplication(QString::fromLatin1(bundleIdentifier));
}

void OutlookStandIn::failNextScripts(int count)
{
    g_failures = count;
}

int OutlookStandIn::quitCount()
{
    return g_quits;
}
