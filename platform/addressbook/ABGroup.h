#pragma once
// A group of the address book: a name. Membership is kept on the people
// (their CATEGORIES), so such a group exists in the files only while
// someone is in it; a group card (a vCard of the kind "group") is a group
// too, whose members its MEMBER lines name.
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
    // Whether a group card stands for the group.
    bool isCard() const { return m_card != nullptr; }

    // False when the person or this group is not in a book.
    bool addMember(ABPerson* person);
    bool removeMember(ABPerson* person);

private:
    friend class ABAddressBook;
    bool hasMember(const ABPerson& person) const;
    // How the group card names a person it takes in.
    QString memberText(const ABPerson& person) const;

    QString m_name;
    ABAddressBook* m_book = nullptr;
    // The group card, for a group that has one.
    std::shared_ptr<ABPerson> m_card;
};
