#pragma once
// One person of the address book: single values (texts and dates), labelled
// multi-values, a picture and the names of the groups it belongs to.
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

    // vCard lines this store does not model, written back unchanged.
    QStringList otherLines;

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
    ABAddressBook* m_book = nullptr;
    QString m_fileName;
    bool m_dirty = true;
};
