#pragma once
// A group of the address book: a name. Membership is kept on the people
// (their CATEGORIES), so a group exists in the files only while someone is
// in it.
#include <QString>
#include <QVariant>

#include <memory>

class ABAddressBook;
class ABPerson;

class ABGroup
{
public:
    ABGroup() = default;

    // kABGroupNameProperty only; set the name before the group is added.
    QVariant valueForProperty(const QString& property) const;
    bool setValue(const QVariant& value, const QString& property);
    QString name() const { return m_name; }

    // False when the person or this group is not in a book.
    bool addMember(ABPerson* person);
    bool removeMember(ABPerson* person);

private:
    friend class ABAddressBook;
    QString m_name;
    ABAddressBook* m_book = nullptr;
};
