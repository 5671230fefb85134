#include "PHIO_Sub_CT.h"

#include "ABGroup.h"
#include "ABPerson.h"
#include "Basilo.h"
#include "CTConversion.h"
#include "IQXDeivceIO.h"
#include "PCLogControl.h"
#include "QXUtility.h"

#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSMyIDLong.h"
#include "WSPSContactGroup.h"
#include "WSPSGroupMembership.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSremoveRawContactRetval.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <cstring>

namespace {

template<class T>
std::shared_ptr<T> objectIn(const std::any& value)
{
    if (const auto* object = std::any_cast<std::shared_ptr<T>>(&value))
        return *object;
    return nullptr;
}

std::shared_ptr<ABPerson> personOf(const std::any& item)
{
    return objectIn<ABPerson>(item);
}

QString idText(qint64 id)
{
    return QString::number(id);
}

bool isDeleted(const WSPSRawContact& contact)
{
    const auto metadata = contact.metadata();
    return !metadata || metadata->iDeleted() != 0;
}

using MetaDataList = QList<std::shared_ptr<WSPSRawContactMetaData>>;

QxBackItem recordOf(const WSPSRawContactMetaData& metadata)
{
    QxBackItem record;
    record.nIDPH = metadata.lID();
    record.ldtPH = f_TimeWithSTR(metadata.sSync4());
    record.nVerPH = metadata.iVersion();
    return record;
}

// A phone stamp as engine time; a contact the phone never stamped answers
// a blank, which is 0 without a trip through the date parser.
qint64 stampTime(QStringView stamp)
{
    return stamp.isEmpty() ? 0 : f_TimeWithSTR(stamp.toString());
}

std::unique_ptr<QXBackList> copyOf(const QXBackList& list)
{
    auto copy = std::make_unique<QXBackList>(list.f_Count());
    for (qint64 i = 0; i < list.f_Count(); ++i)
        copy->f_AddItem(list.f_GetBackByIndex(i));
    return copy;
}

} // namespace

std::unique_ptr<PHIO_Sub_CT> PHIO_Sub_CT::initWithDC(IQXDeivceIO* contactsIO)
{
    if (!contactsIO)
        return nullptr;
    // The contacts IO outlives a run: what a stopped run queued and never
    // sent would otherwise go out with this run's first batch, written
    // twice and paired by position with the wrong contacts.
    contactsIO->dropQueued();
    std::unique_ptr<PHIO_Sub_CT> io(new PHIO_Sub_CT);
    io->m_DC = contactsIO;
    return io;
}

std::unique_ptr<QXBackList> PHIO_Sub_CT::f_GetEditList()
{
    if (!m_DC)
        return nullptr;
    const std::any groups = m_DC->getGroupList();
    const auto* groupList = std::any_cast<GroupList>(&groups);
    // A phone without groups answers no list and no error. Without the
    // groups of a phone that has some, every group would be made again.
    if (!groupList && m_DC->getLastError().has_value()) {
        PCLogControl::outputLog("Pimora log: getGroupList failed");
        return nullptr;
    }
    m_GroupList = groupList ? *groupList : GroupList();
    _dataDictionary.clear();
    PCLogControl::outputLog("Pimora log: getGroupList end");
    // The phone keeps a contact its own application deleted as a row marked
    // deleted until a sync confirms it, and lists it with the others: its
    // change-tracking list names it, so that it counts as gone (a deletion
    // the engine carries over) instead of an item that cannot be read. Asked
    // first: a phone that cannot answer it leaves its error to the next call.
    QSet<qint64> markedDeleted;
    const QString tracking = m_DC->getTxtListEx(QDateTime());
    for (const QStringView line : QStringView(tracking).tokenize(u'\n', Qt::SkipEmptyParts)) {
        // "_id,_add,_modify,_delete"
        qsizetype fields = 0;
        qint64 id = -1;
        bool deleted = false;
        for (const QStringView field : line.tokenize(u',')) {
            if (fields == 0)
                id = field.trimmed().toLongLong();
            else if (fields == 3)
                deleted = field.trimmed().toLongLong() != 0;
            ++fields;
        }
        if (deleted && id >= 0)
            markedDeleted.insert(id);
    }
    const QString text = m_DC->getTxtList(QDateTime());
    PCLogControl::outputLog("Pimora log: getTxtList end");
    // An empty phone answers an empty text; a failed call leaves an error.
    if (text.isEmpty() && m_DC->getLastError().has_value())
        return nullptr;
    // One "id,stamp" line a contact, thousands on a large phone: read in
    // place rather than split into lists of copies.
    auto list = std::make_unique<QXBackList>(text.count(u'\n') + 1);
    for (const QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0)
            continue;
        QStringView stamp = line.sliced(comma + 1);
        stamp = stamp.left(stamp.indexOf(u','));
        QxBackItem record;
        record.nIDPH = line.first(comma).trimmed().toLongLong();
        if (markedDeleted.contains(record.nIDPH))
            continue;
        record.ldtPH = stampTime(stamp.trimmed());
        list->f_AddItem(&record);
    }
    return list;
}

void PHIO_Sub_CT::nameGroups(WSPSRawContact& contact) const
{
    const auto memberships = contact.groupMemberships();
    if (!memberships)
        return;
    auto list = memberships->PSGroupMemberships().value_or(QList<std::shared_ptr<WSPSGroupMembership>>());
    for (const auto& membership : list) {
        if (!membership)
            continue;
        const auto group = findGroup(m_GroupList, QString(), membership->lGroupRowID());
        membership->setSGroupSourceID(group ? group->sTitle() : QString());
    }
    memberships->setPSGroupMemberships(list);
}

QString PHIO_Sub_CT::f_NameOf(qint64 nid, qint64)
{
    return QStringLiteral("phone contact %1").arg(nid);
}

std::any PHIO_Sub_CT::f_Get(qint64 nid, qint64)
{
    if (!m_DC)
        return {};
    if (const auto cached = _dataDictionary.value(idText(nid)))
        return cached;
    const auto contact = objectIn<WSPSRawContact>(m_DC->getRecord(nid));
    if (!contact)
        return {};
    nameGroups(*contact);
    if (isDeleted(*contact))
        return {};
    _dataDictionary.insert(idText(nid), contact);
    return contact;
}

std::shared_ptr<WSPSRawContact> PHIO_Sub_CT::contactFor(const ABPerson& person, qint64 phoneID, bool isEditMode)
{
    auto contact = f_WSPSRawContact(person, m_DC->accountName(), m_DC->accountType(), phoneID);
    updateGroups(*contact, person, isEditMode);
    return contact;
}

void PHIO_Sub_CT::fillFrom(const WSPSRawContact& stored, QxBackItem* record)
{
    const auto metadata = stored.metadata();
    record->nVerPH = metadata->iVersion();
    record->nIDPH = metadata->lID();
    record->ldtPH = f_TimeWithSTR(metadata->sSync4());
}

qint64 PHIO_Sub_CT::f_Add(const std::any& item, QxBackItem* prt)
{
    const auto person = personOf(item);
    if (!m_DC || !person || !prt)
        return -1;
    const auto stored = objectIn<WSPSRawContact>(m_DC->addRecord(contactFor(*person, -1, false)));
    if (!stored || !stored->metadata())
        return -1;
    fillFrom(*stored, prt);
    return 0;
}

qint64 PHIO_Sub_CT::f_AddEx(const std::any& item, QxBackItem*)
{
    const auto person = personOf(item);
    if (!m_DC || !person)
        return -1;
    // Queued: the engine takes any answer but 0 for a failure, so the
    // queue's length is not answered here.
    m_DC->addRecordNew(contactFor(*person, -1, false));
    return 0;
}

qint64 PHIO_Sub_CT::f_GetAddData(QxBackItem* records, qint64 count)
{
    if (!m_DC || !records)
        return 0;
    const auto answer = objectIn<WSCollectionOfPSRawContact>(m_DC->excute(0));
    const ContactList stored = answer ? answer->PSRawContacts().value_or(ContactList()) : ContactList();
    qint64 filled = 0;
    for (qint64 i = 0; i < count && i < stored.size(); ++i) {
        if (stored.at(i) && stored.at(i)->metadata()) {
            fillFrom(*stored.at(i), &records[i]);
            ++filled;
        }
    }
    return filled;
}

qint64 PHIO_Sub_CT::f_Set(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    const auto person = personOf(item);
    if (!m_DC || !person || !prt)
        return -1;
    const auto answer = objectIn<WSCollectionOfPSRawContactMetaData>(m_DC->editRecord(contactFor(*person, nid, true)));
    const MetaDataList rows = answer ? answer->contactsMetaDatas().value_or(MetaDataList()) : MetaDataList();
    if (rows.isEmpty())
        return -1;
    const auto first = rows.first();
    if (!first) {
        PCLogControl::outputLog("Pimora log: contact metaData is NULL: id: %ld, last edit time: %lld", long(nid),
                                static_cast<long long>(prt->ldtPH));
        return -1;
    }
    prt->nVerPH = first->iVersion();
    prt->nIDPH = nid;
    if (!first->sSync4().isNull())
        prt->ldtPH = f_TimeWithSTR(first->sSync4());
    return 0;
}

qint64 PHIO_Sub_CT::f_Del(qint64 nid, qint64)
{
    if (!m_DC)
        return -1;
    // A refused removal is reported: the pair would otherwise be dropped
    // and the next run copy the contact back.
    const auto answer = objectIn<WSremoveRawContactRetval>(m_DC->removeRecord(nid));
    return answer && answer->content() ? 0 : -1;
}

bool PHIO_Sub_CT::f_IsOK()
{
    return m_DC && !m_DC->getLastError().has_value();
}

QString PHIO_Sub_CT::f_GetID()
{
    return m_DC ? m_DC->getDeviceUUID() : QString();
}

std::shared_ptr<WSPSContactGroup> PHIO_Sub_CT::findGroup(const GroupList& groups, const QString& title, qint64 rowID)
{
    for (const auto& group : groups) {
        if (group && (group->sTitle() == title || group->lID() == rowID))
            return group;
    }
    return nullptr;
}

bool PHIO_Sub_CT::updateGroups(WSPSRawContact& contact, const ABPerson& person, bool isEditMode)
{
    const auto groups = person.parentGroups();
    QList<std::shared_ptr<WSPSGroupMembership>> memberships;
    const auto membershipOf = [&](qint64 rowID) {
        auto membership = std::make_shared<WSPSGroupMembership>();
        membership->setLGroupRowID(rowID);
        CTMark(*membership, WSPSGroupMembership::klGroupRowID);
        memberships.append(membership);
    };
    const auto metadata = contact.metadata();
    if (isEditMode || (groups.size() == 1 && metadata && metadata->iStarred() != 0))
        membershipOf(0);
    for (const auto& abGroup : groups) {
        const QString name = abGroup->name();
        if (name.isEmpty() || name == kZeltoFavorites)
            continue;
        auto group = findGroup(m_GroupList, name, 0);
        if (!group) {
            auto made = std::make_shared<WSPSContactGroup>();
            made->setSTitle(name);
            made->setCGAccountName(m_DC->accountName());
            made->setCGAccountType(m_DC->accountType());
            for (const int field : {WSPSContactGroup::ksTitle, WSPSContactGroup::kCGAccountName,
                                    WSPSContactGroup::kCGAccountType})
                CTMark(*made, field);
            group = objectIn<WSPSContactGroup>(m_DC->addGroup(made));
            if (group)
                m_GroupList.append(group);
        } else if (group->iDeleted() != 0) {
            group->setIDeleted(0);
            CTMark(*group, WSPSContactGroup::kiDeleted);
            m_DC->updateGroup(group);
        }
        membershipOf(group ? group->lID() : 0);
    }
    if (!memberships.isEmpty() || isEditMode) {
        auto collection = std::make_shared<WSCollectionOfPSGroupMembership>();
        collection->setPSGroupMemberships(memberships);
        CTMark(*collection, WSCollectionOfPSGroupMembership::kPSGroupMemberships);
        contact.setGroupMemberships(collection);
        CTMark(contact, WSPSRawContact::kgroupMemberships);
    }
    return true;
}

qint64 PHIO_Sub_CT::f_ASyncAddEx(const std::any& item, QxBackItem* prt)
{
    const auto person = personOf(item);
    if (!m_DC || !person)
        return -1;
    Q_UNUSED(prt);
    return m_DC->addRecordNew(contactFor(*person, -1, false));
}

qint64 PHIO_Sub_CT::f_ASyncSetEx(const std::any& item, qint64 nid, qint64, QxBackItem*)
{
    const auto person = personOf(item);
    if (!m_DC || !person)
        return -1;
    return m_DC->addRecordNew(contactFor(*person, nid, true));
}

bool PHIO_Sub_CT::setOperationSizeOfAsync(qint32 count)
{
    return m_DC && m_DC->setOperationSizeOfAsync(count);
}

std::unique_ptr<QXBackList> PHIO_Sub_CT::f_GetEditListOld()
{
    if (!m_DC)
        return nullptr;
    const std::any answer = m_DC->getList();
    const auto* rows = std::any_cast<MetaDataList>(&answer);
    if (!rows)
        return nullptr;
    auto list = std::make_unique<QXBackList>(rows->size());
    for (const auto& metadata : *rows) {
        if (metadata && metadata->iDeleted() == 0) {
            const QxBackItem record = recordOf(*metadata);
            list->f_AddItem(&record);
        }
    }
    return list;
}

std::unique_ptr<QXBackList> PHIO_Sub_CT::f_GetEditListX(const std::any& filter)
{
    QXBackList* previous = nullptr;
    if (const auto* given = std::any_cast<QXBackList*>(&filter))
        previous = *given;
    if (!m_DC)
        return nullptr;
    const qint64 latest = previous && previous->f_IsLoad() ? previous->f_GetData()->maxLdtPH : 0;
    const std::any answer = m_DC->getListNew(QDateTime::fromSecsSinceEpoch(latest / 1000, QTimeZone::utc()));
    const auto* changed = std::any_cast<MetaDataList>(&answer);
    if (!changed)
        return previous ? copyOf(*previous) : nullptr;
    QList<QxBackItem> records;
    QSet<qint64> used;
    if (previous) {
        for (qint64 i = 0; i < previous->f_Count(); ++i) {
            QxBackItem record = *previous->f_GetBackByIndex(i);
            bool keep = true;
            for (const auto& metadata : *changed) {
                if (metadata && record.dataTmp[0] == metadata->lID()) {
                    used.insert(metadata->lID());
                    keep = metadata->iDeleted() == 0;
                    const QxBackItem now = recordOf(*metadata);
                    record.nIDPH = now.nIDPH;
                    record.ldtPH = now.ldtPH;
                    record.nVerPH = now.nVerPH;
                    break;
                }
            }
            if (keep)
                records.append(record);
        }
    }
    for (const auto& metadata : *changed) {
        if (metadata && metadata->iDeleted() == 0 && !used.contains(metadata->lID()))
            records.append(recordOf(*metadata));
    }
    auto list = std::make_unique<QXBackList>(records.size());
    for (const QxBackItem& record : std::as_const(records))
        list->f_AddItem(&record);
    return list;
}

std::unique_ptr<QXBackList> PHIO_Sub_CT::f_ASyncGetEditList(QXBackList* previous, bool* edited)
{
    if (edited)
        *edited = false;
    if (!m_DC || !previous)
        return nullptr;
    const QString text = m_DC->getTxtListEx(QDateTime());
    if (text.isEmpty() && m_DC->getLastError().has_value())
        return nullptr;
    auto list = copyOf(*previous);
    bool changed = false;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u',');
        if (fields.size() < 3)
            continue;
        const QString syncUUID = fields.at(2).trimmed();
        for (qint64 i = 0; i < list->f_Count(); ++i) {
            QxBackItem* record = list->f_GetBackByIndex(i);
            unsigned char guid[16];
            std::memcpy(guid, record->guidPC(), sizeof guid);
            if (record->ldtPH == -1 && Basilo::getGUIDString(guid) == syncUUID) {
                record->nIDPH = fields.at(0).trimmed().toLongLong();
                record->ldtPH = f_TimeWithSTR(fields.at(1).trimmed());
                changed = true;
                break;
            }
        }
    }
    if (changed) {
        if (edited)
            *edited = true;
        QList<qint64> ids;
        for (qint64 i = 0; i < list->f_Count(); ++i)
            ids.append(list->f_GetBackByIndex(i)->nIDPH);
        m_DC->informSyncedContactIDs(ids);
    }
    return list;
}

PHIO_Sub_CT::ContactList PHIO_Sub_CT::getBatch(const QList<qint64>& ids)
{
    if (!m_DC)
        return {};
    QList<std::shared_ptr<WSMyIDLong>> request;
    for (const qint64 id : ids) {
        auto item = std::make_shared<WSMyIDLong>();
        item->setLongValue(id);
        CTMark(*item, WSMyIDLong::klongValue);
        request.append(item);
    }
    const auto answer = objectIn<WSCollectionOfPSRawContact>(m_DC->getBatch(request));
    const ContactList contacts = answer ? answer->PSRawContacts().value_or(ContactList()) : ContactList();
    for (const auto& contact : contacts) {
        if (!contact)
            continue;
        nameGroups(*contact);
        if (!isDeleted(*contact))
            _dataDictionary.insert(idText(contact->metadata()->lID()), contact);
    }
    return contacts;
}

void PHIO_Sub_CT::f_getBatchData(QXBackList* list, const int* cancel)
{
    if (!list || !m_DC)
        return;
    constexpr qint64 batchSize = 20;
    QList<qint64> ids;
    for (qint64 i = list->f_Count() - 1; i >= 0; --i) {
        if ((cancel && *cancel == 1) || m_DC->getLastError().has_value())
            return;
        ids.append(list->f_GetBackByIndex(i)->nIDPH);
        if (ids.size() == batchSize || i == 0) {
            getBatch(ids);
            ids.clear();
        }
    }
}
