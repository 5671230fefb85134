#pragma once
// One person of the address book: single values (texts and dates), labelled
// multi-values, a picture and the names of the groups it belongs to. A
// person read from a card remembers the card, so that writing it back
// changes only what changed (ABCardText.h). A group card (a vCard of the
// kind "group") reads as a person that is a group: its name and members.
#include "ABMultiValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class ABAddressBook;
class ABGroup;
struct ABCardText;

class ABPerson
{
public:
    // A new person with a fresh unique id.
    ABPerson();
    explicit ABPerson(const QString& uniqueId);

    // Every property a person can hold (kABUIDProperty and the modification
    // date are read only).
    static QStringList properties();

    QString uniqueId() const { return m_uid; }
    // The later of the REV stamp and the file's time; invalid before the
    // first save.
    QDateTime modificationDate() const { return m_modified; }

    // A QString, a QDate or an ABMultiValue; invalid when the person has none.
    QVariant valueForProperty(const QString& property) const;
    ABMultiValue multiValueForProperty(const QString& property) const;
    // False for an unknown or read-only property or a value of the wrong kind.
    bool setValue(const QVariant& value, const QString& property);
    bool removeValueForProperty(const QString& property);

    QByteArray imageData() const { return m_image; }
    bool setImageData(const QByteArray& data);

    // The groups of the book this person is in.
    QList<std::shared_ptr<ABGroup>> parentGroups() const;
    // Group names, in the order they were joined.
    const QStringList& categories() const { return m_categories; }

    // A card of the kind "group": not a person, its members the cards it
    // names (MEMBER values as written, "urn:uuid:..." for most writers).
    bool isGroupCard() const { return m_groupCard; }
    // The card's FN as read.
    QString shownName() const { return m_shownName; }
    const QStringList& members() const { return m_members; }

private:
    friend class ABAddressBook;
    friend class ABGroup;
    friend class ABVCard;
    void touch();

    QString m_uid;
    QDateTime m_modified;
    QMap<QString, QVariant> m_values;
    QByteArray m_image;
    QStringList m_categories;
    bool m_groupCard = false;
    QStringList m_members;
    QString m_shownName;
    // The card as read; none for a person not yet written.
    std::shared_ptr<const ABCardText> m_card;
    ABAddressBook* m_book = nullptr;
    QString m_fileName;
    bool m_dirty = true;
};
