#pragma once
// The stand-in Outlook's contacts, categories and address books in one
// SQLite file. Every list sees the contacts in one order: by id. Values
// are always bound.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct sqlite3;

// An instant-message or e-mail address with its type word ("work", "AIM", ...).
struct OutlookAddress
{
    QString address;
    QString type;
    bool operator==(const OutlookAddress&) const = default;
};

struct OutlookContact
{
    // The text properties 0 to 32 of the script vocabulary.
    static constexpr int textCount = 33;

    qint64 id = 0;
    // Milliseconds since 1970 UTC, whole seconds.
    qint64 modified = 0;
    QString addressBook;
    std::array<QString, textCount> texts;
    std::optional<qint64> birthday;
    std::optional<qint64> anniversary;
    QList<OutlookAddress> ims;
    QList<OutlookAddress> emails;
    QList<qint64> categories;
    QByteArray image;
};

struct OutlookCategory
{
    qint64 id = 0;
    QString name;
};

// A calendar event: its property values by the script vocabulary's names
// ("subject", "start time", "recurrence", ...), as a JSON object: texts,
// times in ms since 1970 UTC, Booleans, the recurrence as an object of its
// own terms, "master" the series' id. Absent names are missing values.
struct OutlookEvent
{
    qint64 id = 0;
    // Milliseconds since 1970 UTC, whole seconds.
    qint64 modified = 0;
    QJsonObject values;
};

class OutlookStore
{
public:
    // The store's file: the setting "OutlookStandIn/database", by default
    // Outlook/Outlook.sqlite in the application data folder.
    static QString databasePath();
    static void setDatabasePath(const QString& path);

    // Opens an existing store; create makes the file when missing.
    explicit OutlookStore(const QString& path, bool create = false);
    ~OutlookStore();
    OutlookStore(const OutlookStore&) = delete;
    OutlookStore& operator=(const OutlookStore&) = delete;

    bool isOpen() const { return m_db != nullptr; }

    // By id; none when the read failed.
    std::optional<QList<OutlookContact>> contacts();
    std::optional<OutlookContact> contact(qint64 id);
    // Inserts (id 0: the new id is set) or replaces the contact, stamping
    // its modification date later than any it had.
    bool save(OutlookContact& contact);
    // False when there is no such contact.
    bool remove(qint64 id);

    std::optional<QList<OutlookCategory>> categories();
    // The new category's id, or -1.
    qint64 addCategory(const QString& name);
    std::optional<QStringList> addressBooks();
    bool addAddressBook(const QString& name);

    // Calendar events, by id; none when the read failed.
    std::optional<QList<OutlookEvent>> events();
    std::optional<OutlookEvent> event(qint64 id);
    // Inserts (id 0: the new id is set) or replaces, stamping as save does.
    bool saveEvent(OutlookEvent& event);
    bool removeEvent(qint64 id);

private:
    bool exec(const char* sql);
    bool begin() { return exec("BEGIN IMMEDIATE"); }
    bool commit() { return exec("COMMIT"); }
    void rollback() { exec("ROLLBACK"); }

    sqlite3* m_db = nullptr;
};
