#include "OutlookStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>

namespace {

const char* const settingKey = "OutlookStandIn/database";

const char* const schema =
    "CREATE TABLE IF NOT EXISTS contacts(id INTEGER PRIMARY KEY AUTOINCREMENT, modified INTEGER NOT NULL,"
    " address_book TEXT, birthday INTEGER, anniversary INTEGER, image BLOB);"
    "CREATE TABLE IF NOT EXISTS contact_texts(contact_id INTEGER NOT NULL, property INTEGER NOT NULL,"
    " value TEXT NOT NULL, PRIMARY KEY(contact_id, property));"
    "CREATE TABLE IF NOT EXISTS contact_addresses(contact_id INTEGER NOT NULL, kind INTEGER NOT NULL,"
    " position INTEGER NOT NULL, address TEXT NOT NULL, type TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS contact_categories(contact_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " category_id INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS categories(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS address_books(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS calendar_events(id INTEGER PRIMARY KEY AUTOINCREMENT, modified INTEGER NOT NULL,"
    " properties TEXT NOT NULL);";

// One prepared statement, finalised when it goes.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    Statement& bind(int index, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement& bind(int index, const QString& text)
    {
        if (text.isNull()) {
            sqlite3_bind_null(m_stmt, index);
        } else {
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& bind(int index, const QByteArray& blob)
    {
        if (blob.isEmpty())
            sqlite3_bind_null(m_stmt, index);
        else
            sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, const std::optional<qint64>& value)
    {
        if (value)
            sqlite3_bind_int64(m_stmt, index, *value);
        else
            sqlite3_bind_null(m_stmt, index);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    bool run() { return step() == SQLITE_DONE; }

    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    QString text(int column) const
    {
        if (isNull(column))
            return {};
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    QByteArray blob(int column) const
    {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)), sqlite3_column_bytes(m_stmt, column));
    }
    std::optional<qint64> optionalInteger(int column) const
    {
        return isNull(column) ? std::nullopt : std::optional<qint64>(integer(column));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

enum AddressKind { ImAddress = 0, EmailAddress = 1 };

} // namespace

QString OutlookStore::databasePath()
{
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             + QStringLiteral("/Outlook/Outlook.sqlite");
    return QSettings().value(QLatin1String(settingKey), fallback).toString();
}

void OutlookStore::setDatabasePath(const QString& path)
{
    QSettings().setValue(QLatin1String(settingKey), path);
}

OutlookStore::OutlookStore(const QString& path, bool create)
{
    if (path.isEmpty())
        return;
    if (create)
        QDir().mkpath(QFileInfo(path).absolutePath());
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, 120000);
    if (!exec("PRAGMA journal_mode=WAL") || !exec(schema)) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

OutlookStore::~OutlookStore()
{
    sqlite3_close(m_db);
}

bool OutlookStore::exec(const char* sql)
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<QList<OutlookContact>> OutlookStore::contacts()
{
    if (!m_db)
        return std::nullopt;
    QList<OutlookContact> list;
    QHash<qint64, qsizetype> positions;
    {
        Statement rows(m_db, "SELECT id, modified, address_book, birthday, anniversary, image FROM contacts ORDER BY id");
        if (!rows.ok())
            return std::nullopt;
        int result;
        while ((result = rows.step()) == SQLITE_ROW) {
            OutlookContact contact;
            contact.id = rows.integer(0);
            contact.modified = rows.integer(1);
            contact.addressBook = rows.text(2);
            contact.birthday = rows.optionalInteger(3);
            contact.anniversary = rows.optionalInteger(4);
            contact.image = rows.blob(5);
            positions.insert(contact.id, list.size());
            list.append(contact);
        }
        if (result != SQLITE_DONE)
            return std::nullopt;
    }
    Statement texts(m_db, "SELECT contact_id, property, value FROM contact_texts");
    int result;
    while ((result = texts.step()) == SQLITE_ROW) {
        const auto at = positions.constFind(texts.integer(0));
        const qint64 property = texts.integer(1);
        if (at != positions.constEnd() && property >= 0 && property < OutlookContact::textCount)
            list[*at].texts[std::size_t(property)] = texts.text(2);
    }
    if (result != SQLITE_DONE)
        return std::nullopt;
    Statement addresses(m_db, "SELECT contact_id, kind, address, type FROM contact_addresses ORDER BY contact_id, kind, position");
    while ((result = addresses.step()) == SQLITE_ROW) {
        const auto at = positions.constFind(addresses.integer(0));
        if (at == positions.constEnd())
            continue;
        OutlookContact& contact = list[*at];
        (addresses.integer(1) == ImAddress ? contact.ims : contact.emails).append({addresses.text(2), addresses.text(3)});
    }
    if (result != SQLITE_DONE)
        return std::nullopt;
    Statement categories(m_db, "SELECT contact_id, category_id FROM contact_categories ORDER BY contact_id, position");
    while ((result = categories.step()) == SQLITE_ROW) {
        const auto at = positions.constFind(categories.integer(0));
        if (at != positions.constEnd())
            list[*at].categories.append(categories.integer(1));
    }
    if (result != SQLITE_DONE)
        return std::nullopt;
    return list;
}

std::optional<OutlookContact> OutlookStore::contact(qint64 id)
{
    const auto all = contacts();
    if (!all)
        return std::nullopt;
    for (const OutlookContact& contact : *all) {
        if (contact.id == id)
            return contact;
    }
    return std::nullopt;
}

bool OutlookStore::save(OutlookContact& contact)
{
    if (!m_db || !begin())
        return false;
    const auto fail = [this] {
        rollback();
        return false;
    };
    // A change is always seen as one: the new date is later than the old.
    const qint64 now = QDateTime::currentSecsSinceEpoch() * 1000;
    contact.modified = std::max(now, contact.id > 0 ? contact.modified + 1000 : now);
    if (contact.id > 0) {
        Statement update(m_db, "UPDATE contacts SET modified = ?, address_book = ?, birthday = ?, anniversary = ?,"
                               " image = ? WHERE id = ?");
        update.bind(1, contact.modified).bind(2, contact.addressBook).bind(3, contact.birthday).bind(4, contact.anniversary);
        update.bind(5, contact.image).bind(6, contact.id);
        if (!update.run() || sqlite3_changes(m_db) != 1)
            return fail();
        for (const char* sql : {"DELETE FROM contact_texts WHERE contact_id = ?", "DELETE FROM contact_addresses WHERE contact_id = ?",
                                "DELETE FROM contact_categories WHERE contact_id = ?"}) {
            Statement clear(m_db, sql);
            if (!clear.bind(1, contact.id).run())
                return fail();
        }
    } else {
        Statement insert(m_db, "INSERT INTO contacts(modified, address_book, birthday, anniversary, image) VALUES(?, ?, ?, ?, ?)");
        insert.bind(1, contact.modified).bind(2, contact.addressBook).bind(3, contact.birthday).bind(4, contact.anniversary);
        insert.bind(5, contact.image);
        if (!insert.run())
            return fail();
        contact.id = sqlite3_last_insert_rowid(m_db);
    }
    for (int property = 0; property < OutlookContact::textCount; ++property) {
        const QString& value = contact.texts[std::size_t(property)];
        if (value.isEmpty())
            continue;
        Statement text(m_db, "INSERT INTO contact_texts(contact_id, property, value) VALUES(?, ?, ?)");
        if (!text.bind(1, contact.id).bind(2, property).bind(3, value).run())
            return fail();
    }
    for (const auto& [kind, addresses] : {std::pair{ImAddress, &contact.ims}, std::pair{EmailAddress, &contact.emails}}) {
        for (qsizetype position = 0; position < addresses->size(); ++position) {
            Statement address(m_db, "INSERT INTO contact_addresses(contact_id, kind, position, address, type) VALUES(?, ?, ?, ?, ?)");
            address.bind(1, contact.id).bind(2, kind).bind(3, position);
            address.bind(4, addresses->at(position).address).bind(5, addresses->at(position).type);
            if (!address.run())
                return fail();
        }
    }
    for (qsizetype position = 0; position < contact.categories.size(); ++position) {
        Statement category(m_db, "INSERT INTO contact_categories(contact_id, position, category_id) VALUES(?, ?, ?)");
        if (!category.bind(1, contact.id).bind(2, position).bind(3, contact.categories.at(position)).run())
            return fail();
    }
    return commit() || fail();
}

bool OutlookStore::remove(qint64 id)
{
    if (!m_db || !begin())
        return false;
    Statement row(m_db, "DELETE FROM contacts WHERE id = ?");
    if (!row.bind(1, id).run() || sqlite3_changes(m_db) != 1) {
        rollback();
        return false;
    }
    for (const char* sql : {"DELETE FROM contact_texts WHERE contact_id = ?", "DELETE FROM contact_addresses WHERE contact_id = ?",
                            "DELETE FROM contact_categories WHERE contact_id = ?"}) {
        Statement clear(m_db, sql);
        if (!clear.bind(1, id).run()) {
            rollback();
            return false;
        }
    }
    if (commit())
        return true;
    rollback();
    return false;
}

std::optional<QList<OutlookCategory>> OutlookStore::categories()
{
    Statement rows(m_db, "SELECT id, name FROM categories ORDER BY id");
    if (!rows.ok())
        return std::nullopt;
    QList<OutlookCategory> list;
    int result;
    while ((result = rows.step()) == SQLITE_ROW)
        list.append({rows.integer(0), rows.text(1)});
    if (result != SQLITE_DONE)
        return std::nullopt;
    return list;
}

qint64 OutlookStore::addCategory(const QString& name)
{
    Statement insert(m_db, "INSERT INTO categories(name) VALUES(?)");
    if (!insert.ok() || !insert.bind(1, name.isNull() ? QStringLiteral("") : name).run())
        return -1;
    return sqlite3_last_insert_rowid(m_db);
}

std::optional<QStringList> OutlookStore::addressBooks()
{
    Statement rows(m_db, "SELECT name FROM address_books ORDER BY id");
    if (!rows.ok())
        return std::nullopt;
    QStringList names;
    int result;
    while ((result = rows.step()) == SQLITE_ROW)
        names.append(rows.text(0));
    if (result != SQLITE_DONE)
        return std::nullopt;
    return names;
}

bool OutlookStore::addAddressBook(const QString& name)
{
    Statement insert(m_db, "INSERT INTO address_books(name) VALUES(?)");
    return insert.ok() && insert.bind(1, name).run();
}

std::optional<QList<OutlookEvent>> OutlookStore::events()
{
    Statement select(m_db, "SELECT id, modified, properties FROM calendar_events ORDER BY id");
    if (!select.ok())
        return std::nullopt;
    QList<OutlookEvent> list;
    int state = SQLITE_ROW;
    while ((state = select.step()) == SQLITE_ROW)
        list.append({select.integer(0), select.integer(1), QJsonDocument::fromJson(select.text(2).toUtf8()).object()});
    if (state != SQLITE_DONE)
        return std::nullopt;
    return list;
}

std::optional<OutlookEvent> OutlookStore::event(qint64 id)
{
    Statement select(m_db, "SELECT id, modified, properties FROM calendar_events WHERE id = ?");
    if (!select.ok() || select.bind(1, id).step() != SQLITE_ROW)
        return std::nullopt;
    return OutlookEvent{select.integer(0), select.integer(1), QJsonDocument::fromJson(select.text(2).toUtf8()).object()};
}

bool OutlookStore::saveEvent(OutlookEvent& event)
{
    if (!m_db)
        return false;
    // A change is always seen as one: the new date is later than the old.
    const qint64 now = QDateTime::currentSecsSinceEpoch() * 1000;
    const qint64 modified = std::max(now, event.id > 0 ? event.modified + 1000 : now);
    const QString properties = QString::fromUtf8(QJsonDocument(event.values).toJson(QJsonDocument::Compact));
    if (event.id > 0) {
        Statement update(m_db, "UPDATE calendar_events SET modified = ?, properties = ? WHERE id = ?");
        if (!update.bind(1, modified).bind(2, properties).bind(3, event.id).run() || sqlite3_changes(m_db) != 1)
            return false;
    } else {
        Statement insert(m_db, "INSERT INTO calendar_events(modified, properties) VALUES(?, ?)");
        if (!insert.bind(1, modified).bind(2, properties).run())
            return false;
        event.id = sqlite3_last_insert_rowid(m_db);
    }
    event.modified = modified;
    return true;
}

bool OutlookStore::removeEvent(qint64 id)
{
    Statement remove(m_db, "DELETE FROM calendar_events WHERE id = ?");
    return remove.bind(1, id).run() && sqlite3_changes(m_db) == 1;
}
