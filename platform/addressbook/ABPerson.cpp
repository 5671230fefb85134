#include "ABPerson.h"

#include "ABAddressBook.h"
#include "ABCardText.h"
#include "ABGlobals.h"
#include "ABGroup.h"

#include <QUuid>

#include <algorithm>

namespace {

enum class Kind { Text, Date, Multi };

struct PropertyKind
{
    const QString* name;
    Kind kind;
};

const PropertyKind propertyKinds[] = {
    {&kABFirstNameProperty, Kind::Text},    {&kABLastNameProperty, Kind::Text},
    {&kABMiddleNameProperty, Kind::Text},   {&kABSuffixProperty, Kind::Text},
    {&kABTitleProperty, Kind::Text},        {&kABNicknameProperty, Kind::Text},
    {&kABOrganizationProperty, Kind::Text}, {&kABDepartmentProperty, Kind::Text},
    {&kABJobTitleProperty, Kind::Text},     {&kABNoteProperty, Kind::Text},
    {&kABBirthdayProperty, Kind::Date},     {&kABAddressProperty, Kind::Multi},
    {&kABURLsProperty, Kind::Multi},        {&kABPhoneProperty, Kind::Multi},
    {&kABEmailProperty, Kind::Multi},       {&kABInstantMessageProperty, Kind::Multi},
    {&kABOtherDatesProperty, Kind::Multi},
};

const PropertyKind* kindOf(const QString& property)
{
    for (const PropertyKind& entry : propertyKinds) {
        if (*entry.name == property)
            return &entry;
    }
    return nullptr;
}

} // namespace

ABPerson::ABPerson()
    : m_uid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(":ABPerson"))
{
}

ABPerson::ABPerson(const QString& uniqueId)
    : m_uid(uniqueId)
{
}

QStringList ABPerson::properties()
{
    QStringList names{kABUIDProperty, kABModificationDateProperty};
    for (const PropertyKind& entry : propertyKinds)
        names.append(*entry.name);
    return names;
}

QVariant ABPerson::valueForProperty(const QString& property) const
{
    if (property == kABUIDProperty)
        return m_uid;
    if (property == kABModificationDateProperty)
        return m_modified.isValid() ? QVariant(m_modified) : QVariant();
    return m_values.value(property);
}

ABMultiValue ABPerson::multiValueForProperty(const QString& property) const
{
    return m_values.value(property).value<ABMultiValue>();
}

bool ABPerson::setValue(const QVariant& value, const QString& property)
{
    const PropertyKind* kind = kindOf(property);
    if (!kind)
        return false;
    switch (kind->kind) {
    case Kind::Text:
        if (value.typeId() != QMetaType::QString || value.toString().isNull())
            return false;
        break;
    case Kind::Date:
        if (value.typeId() != QMetaType::QDate || !value.toDate().isValid())
            return false;
        break;
    case Kind::Multi:
        if (!value.canConvert<ABMultiValue>() || value.typeId() != QMetaType::fromType<ABMultiValue>().id())
            return false;
        break;
    }
    m_values.insert(property, value);
    touch();
    return true;
}

bool ABPerson::removeValueForProperty(const QString& property)
{
    if (!kindOf(property))
        return false;
    if (m_values.remove(property) > 0)
        touch();
    return true;
}

bool ABPerson::setImageData(const QByteArray& data)
{
    m_image = data;
    touch();
    return true;
}

QList<std::shared_ptr<ABGroup>> ABPerson::parentGroups() const
{
    return m_book ? m_book->groupsOf(*this) : QList<std::shared_ptr<ABGroup>>();
}

void ABPerson::touch()
{
    m_dirty = true;
}

QVariant ABGroup::valueForProperty(const QString& property) const
{
    return property == kABGroupNameProperty ? QVariant(m_name) : QVariant();
}

bool ABGroup::setValue(const QVariant& value, const QString& property)
{
    // A group's name is its members' category text: renaming a group in a
    // book would need every member rewritten, which nothing here asks for.
    if (property != kABGroupNameProperty || m_book || value.typeId() != QMetaType::QString
        || value.toString().isEmpty())
        return false;
    m_name = value.toString();
    return true;
}

bool ABGroup::hasMember(const ABPerson& person) const
{
    if (!m_card)
        return person.m_categories.contains(m_name);
    const QString uid = person.uniqueId();
    return std::any_of(m_card->m_members.cbegin(), m_card->m_members.cend(), [&](const QString& member) {
        return member == uid || member.compare(QStringLiteral("urn:uuid:") + uid, Qt::CaseInsensitive) == 0;
    });
}

QString ABGroup::memberText(const ABPerson& person) const
{
    const QString uid = person.uniqueId();
    const auto names = [&](const QString& member) {
        return member == uid || member.compare(QStringLiteral("urn:uuid:") + uid, Qt::CaseInsensitive) == 0;
    };
    // A member the card named as read is named so again (a sync takes a
    // person out of its groups and puts it back).
    if (m_card->m_card) {
        const QStringList& read = m_card->m_card->members;
        if (const auto it = std::find_if(read.cbegin(), read.cend(), names); it != read.cend())
            return *it;
    }
    // A unique id that is a URI already ("urn:uuid:...", as 4.0 writes
    // them) names its card as it is; others as most writers name them.
    if (uid.startsWith(QLatin1String("urn:"), Qt::CaseInsensitive))
        return uid;
    return QStringLiteral("urn:uuid:") + uid;
}

bool ABGroup::addMember(ABPerson* person)
{
    if (!person || !m_book || person->m_book != m_book)
        return false;
    if (m_card) {
        if (!hasMember(*person)) {
            m_card->m_members.append(memberText(*person));
            m_card->touch();
        }
        return true;
    }
    if (!person->m_categories.contains(m_name)) {
        person->m_categories.append(m_name);
        person->touch();
    }
    return true;
}

bool ABGroup::removeMember(ABPerson* person)
{
    if (!person || !m_book || person->m_book != m_book)
        return false;
    if (m_card) {
        const QString uid = person->uniqueId();
        const qsizetype removed = m_card->m_members.removeIf([&](const QString& member) {
            return member == uid || member.compare(QStringLiteral("urn:uuid:") + uid, Qt::CaseInsensitive) == 0;
        });
        if (removed > 0)
            m_card->touch();
        return true;
    }
    if (person->m_categories.removeAll(m_name) > 0)
        person->touch();
    return true;
}
