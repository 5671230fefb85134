#pragma once
// The address book: a folder of vCard files, one person per file named
// after the person's unique id, and the files of many cards other programs
// write (phone and web exports), each card a person: a change to one card
// rewrites only that card's bytes, a removal takes only its card out, and
// such a file is removed with its last card. A book taken holds the folder as it is then
// (only the files changed since the last take are read again); changes
// stay in memory until save(), which writes each changed person to a
// temporary name and renames it into place, and removes the files of
// removed people: every file is written before any is renamed, so a save
// that cannot write one leaves the folder as it was. Groups are the people's CATEGORIES, and the group cards
// of the folder (vCards of the kind "group") with their members. A card
// file that cannot be read is left out of the book, and as it is in the
// folder: the book names it, with the reason, in unreadCards().
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct stat;
class ABGroup;
class ABPerson;

// A card file of the folder that could not be read.
struct ABUnreadCard
{
    QString fileName;
    // The unique id the card names, else the one its file name gives.
    QString uniqueId;
    // Why, naming the file.
    QString reason;
};

class ABAddressBook
{
public:
    // The setting naming the folder; AppDataLocation/AddressBook without it.
    static constexpr const char* folderSettingKey = "AddressBook/folder";
    // The application the book stands in for.
    static constexpr const char* bundleIdentifier = "com.apple.AddressBook";

    static QString folder();
    // The book as its folder holds it now; null when the folder cannot be
    // read (error names it). An empty folder is an empty book.
    static std::shared_ptr<ABAddressBook> sharedAddressBook(QString* error = nullptr);
    // Tells the script host that the application is installed while the
    // folder exists.
    static void registerApplication();

    ~ABAddressBook();

    // In unique-id order.
    QList<std::shared_ptr<ABPerson>> people() const { return m_people; }
    QList<std::shared_ptr<ABGroup>> groups() const { return m_groups; }
    // By file name.
    QList<ABUnreadCard> unreadCards() const { return m_unread; }

    bool addRecord(const std::shared_ptr<ABPerson>& person);
    bool addRecord(const std::shared_ptr<ABGroup>& group);
    bool removeRecord(const std::shared_ptr<ABPerson>& person);
    bool removeRecord(const std::shared_ptr<ABGroup>& group);

    bool hasUnsavedChanges() const;
    // False when a file could not be written or removed (error names it);
    // the files written before stay written.
    bool save(QString* error = nullptr);

    // The file a person is kept in.
    QString filePath(const ABPerson& person) const;
    // The groups that hold the person.
    QList<std::shared_ptr<ABGroup>> groupsOf(const ABPerson& person) const;

private:
    // One card of a file of many, in the file's order: a person (or a group
    // card) of this book, or bytes kept as they are (the bytes before the
    // first card, a card that cannot be read).
    struct CardPiece
    {
        std::shared_ptr<ABPerson> person;
        bool groupCard = false;
        QByteArray raw;
        std::optional<ABUnreadCard> unread;
    };

    explicit ABAddressBook(const QString& folder);
    bool load(QString* error);
    std::shared_ptr<ABGroup> groupNamed(const QString& name) const;
    // The folder's cache of parsed cards, kept in step with this book's own
    // writes and removals so that they need no reading again.
    void remember(const QString& fileName, const struct stat* written, const ABPerson& person) const;
    // A file of a save written under a temporary name, renamed into place
    // once every file of the save is written; then what the book keeps of
    // it follows (its status, null when it could not be read).
    struct Staged
    {
        QString temporary;
        QString path;
        std::function<void(const struct stat* written)> written;
    };
    // Stages one person's or group card's file when it changed.
    bool write(ABPerson& person, std::vector<Staged>& staged, QString* error);
    // Stages a file of many cards when one of its cards changed or was
    // removed; names it in emptied when no card is left.
    bool writeCards(const QString& fileName, std::vector<Staged>& staged, QStringList& emptied, QString* error);
    bool inManyCardFile(const ABPerson& person) const;
    void forget(const QString& fileName) const;

    QString m_folder;
    QList<std::shared_ptr<ABPerson>> m_people;
    QList<std::shared_ptr<ABGroup>> m_groups;
    QList<ABUnreadCard> m_unread;
    QStringList m_removedFiles;
    QMap<QString, QList<CardPiece>> m_manyCardFiles;
    // Files of many cards a card was removed from since the last save.
    QSet<QString> m_cardsRemovedFrom;
};
