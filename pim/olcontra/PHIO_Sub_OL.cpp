#include "PHIO_Sub_OL.h"

#include "IQXDeivceIO.h"
#include "OLContactConvert.h"
#include "OLContactScript.h"
#include "QXUtility.h"

#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSMyIDLong.h"
#include "WSPSContactFolderInfo.h"
#include "WSPSContactGroup.h"
#include "WSPSGroupMembership.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSremoveRawContactRetval.h"

#include <QDateTime>
#include <QTimeZone>
#include <QSet>
#include <QStringList>

namespace {

template <class T>
std::shared_ptr<T> objectIn(const std::any& value)
{
    if (const auto* object = std::any_cast<std::shared_ptr<T>>(&value))
        return *object;
    return nullptr;
}

std::shared_ptr<WSPSGroupMembership> membershipOf(qint64 groupRowId)
{
    auto membership = std::make_shared<WSPSGroupMembership>();
    membership->setLGroupRowID(groupRowId);
    OLMark(*membership, WSPSGroupMembership::klGroupRowID);
    return membership;
}

void attachMemberships(WSPSRawContact& contact, const QList<std::shared_ptr<WSPSGroupMembership>>& memberships)
{
    auto collection = std::make_shared<WSCollectionOfPSGroupMembership>();
    collection->setPSGroupMemberships(memberships);
    OLMark(*collection, WSCollectionOfPSGroupMembership::kPSGroupMemberships);
    contact.setGroupMemberships(collection);
    OLMark(contact, WSPSRawContact::kgroupMemberships);
}

// "id,yyyy-MM-dd HH:mm:ss[,mark]" lines.
std::unique_ptr<QXBackList> listOfText(const QString& text, QList<QStringList>* lines = nullptr)
{
    const QStringList rows = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    auto list = std::make_unique<QXBackList>(rows.size());
    for (const QString& row : rows) {
        const QStringList fields = row.split(QLatin1Char(','));
        if (fields.size() < 2 || fields.at(1).trimmed().isEmpty())
            continue;
        QxBackItem record;
        record.nIDPH = fields.at(0).trimmed().toLongLong();
        record.ldtPH = f_TimeWithSTR(fields.at(1).trimmed());
        list->f_AddItem(&record);
        if (lines)
            lines->append(fields);
    }
    return list;
}

} // namespace

void OLFillPhoneHalf(QxBackItem* record, const WSPSRawContactMetaData& metadata)
{
    record->nIDPH = metadata.lID();
    record->ldtPH = metadata.sSync4().isNull() ? 0 : f_TimeWithSTR(metadata.sSync4());
    record->nVerPH = metadata.iVersion();
}

PHIO_Sub_OL::PHIO_Sub_OL(IQXDeivceIO* contactsIO)
{
    m_DC = contactsIO;
}

std::unique_ptr<QXBackList> PHIO_Sub_OL::f_GetEditList()
{
    m_GList.reset();
    _dataDictionary.clear();
    if (!m_DC)
        return nullptr;
    const QString text = m_DC->getTxtList(QDateTime());
    // An empty phone answers no text as a failed call does; the error tells them apart.
    if (text.isEmpty() && m_DC->getLastError())
        return nullptr;
    return listOfText(text);
}

void PHIO_Sub_OL::nameGroups(const std::shared_ptr<WSPSRawContact>& contact)
{
    const auto memberships = contact->groupMemberships();
    for (const auto& membership : OLItems(memberships ? memberships->PSGroupMemberships() : std::nullopt)) {
        membership->setSGroupSourceID(f_getGList(membership->lGroupRowID()));
        OLMark(*membership, WSPSGroupMembership::ksGroupSourceID);
    }
}

std::any PHIO_Sub_OL::f_Get(qint64 nid, qint64)
{
    const QString key = QString::number(nid);
    if (const auto cached = _dataDictionary.value(key))
        return cached;
    if (!m_DC)
        return {};
    const auto contact = objectIn<WSPSRawContact>(m_DC->getRecord(nid));
    if (!contact || !contact->metadata() || contact->metadata()->iDeleted() != 0)
        return {};
    nameGroups(contact);
    _dataDictionary.insert(key, contact);
    return contact;
}

std::shared_ptr<WSPSRawContact> PHIO_Sub_OL::convertSingle(const std::any& item, qint64 phoneId)
{
    const auto* list = std::any_cast<ScriptDescriptorPtr>(&item);
    if (!m_DC || !list || !*list)
        return nullptr;
    auto contact = f_WSPSRawContact(*list, m_DC->accountName(), m_DC->accountType(), phoneId);
    s_WSCollectionOfPSGroupMembership(contact, *list, phoneId >= 0);
    return contact;
}

std::shared_ptr<WSPSRawContact> PHIO_Sub_OL::convertRow(const std::any& item, qint64 phoneId)
{
    const auto* row = std::any_cast<OL_PCOBPtr>(&item);
    if (!m_DC || !row || !*row)
        return nullptr;
    auto contact = f_WSPSRawContactN(**row, m_DC->accountName(), m_DC->accountType(), phoneId);
    s_WSCollectionOfPSGroupMembershipN(contact, **row, phoneId >= 0);
    updateContactFolderInfo(contact, **row, phoneId >= 0);
    return contact;
}

namespace {

qint64 sendAdd(IQXDeivceIO* io, const std::shared_ptr<WSPSRawContact>& contact, QxBackItem* prt)
{
    if (!io || !contact || !prt)
        return -1;
    const auto added = objectIn<WSPSRawContact>(io->addRecord(contact));
    if (!added || !added->metadata())
        return -1;
    OLFillPhoneHalf(prt, *added->metadata());
    return 0;
}

qint64 sendEdit(IQXDeivceIO* io, const std::shared_ptr<WSPSRawContact>& contact, qint64 nid, QxBackItem* prt)
{
    if (!io || !contact || !prt)
        return -1;
    const auto answer = objectIn<WSCollectionOfPSRawContactMetaData>(io->editRecord(contact));
    const auto rows = OLItems(answer ? answer->contactsMetaDatas() : std::nullopt);
    if (rows.isEmpty())
        return -1;
    OLFillPhoneHalf(prt, *rows.first());
    prt->nIDPH = nid;
    return 0;
}

} // namespace

qint64 PHIO_Sub_OL::f_Add(const std::any& item, QxBackItem* prt)
{
    return sendAdd(m_DC, convertSingle(item, -1), prt);
}

qint64 PHIO_Sub_OL::f_AddN(const std::any& item, QxBackItem* prt)
{
    return sendAdd(m_DC, convertRow(item, -1), prt);
}

namespace {

// The engine takes any answer but 0 from a queued write for a failure: a
// queued contact answers 0, whatever the queue's length.
qint64 queue(IQXDeivceIO* io, const std::shared_ptr<WSPSRawContact>& contact)
{
    return io && contact && io->addRecordNew(contact) > 0 ? 0 : -1;
}

} // namespace

qint64 PHIO_Sub_OL::f_AddEx(const std::any& item, QxBackItem*)
{
    return queue(m_DC, convertSingle(item, -1));
}

qint64 PHIO_Sub_OL::f_AddExN(const std::any& item, QxBackItem*)
{
    return queue(m_DC, convertRow(item, -1));
}

qint64 PHIO_Sub_OL::f_ASyncAddExN(const std::any& item, QxBackItem* prt)
{
    return f_AddExN(item, prt);
}

qint64 PHIO_Sub_OL::f_GetAddData(QxBackItem* records, qint64 count)
{
    if (!m_DC || !records)
        return -1;
    const auto answer = objectIn<WSCollectionOfPSRawContact>(m_DC->excute(0));
    if (!answer || !answer->PSRawContacts())
        return -1;
    const auto contacts = *answer->PSRawContacts();
    const qint64 filled = std::min<qint64>(count, contacts.size());
    for (qint64 i = 0; i < filled; ++i) {
        const auto& contact = contacts.at(i);
        if (contact && contact->metadata())
            OLFillPhoneHalf(&records[i], *contact->metadata());
    }
    return filled;
}

qint64 PHIO_Sub_OL::f_Set(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    if (!prt || !m_DC)
        return -1;
    prt->nIDPH = nid;
    return sendEdit(m_DC, convertSingle(item, nid), nid, prt);
}

qint64 PHIO_Sub_OL::f_SetN(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    return sendEdit(m_DC, convertRow(item, nid), nid, prt);
}

qint64 PHIO_Sub_OL::f_SetExN(const std::any& item, qint64 nid, qint64, QxBackItem*)
{
    return queue(m_DC, convertRow(item, nid));
}

qint64 PHIO_Sub_OL::f_ASyncSetExN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt)
{
    return f_SetExN(item, nid, nindex, prt);
}

qint64 PHIO_Sub_OL::f_GetSetData(QxBackItem* records, qint64 count)
{
    if (!m_DC || !records)
        return 0;
    const auto answer = objectIn<WSCollectionOfPSRawContactMetaData>(m_DC->excute(1));
    const auto rows = answer && answer->contactsMetaDatas() ? *answer->contactsMetaDatas()
                                                             : QList<std::shared_ptr<WSPSRawContactMetaData>>();
    const qint64 filled = std::min<qint64>(count, rows.size());
    for (qint64 i = 0; i < filled; ++i) {
        const auto& row = rows.at(i);
        if (!row)
            continue;
        records[i].nIDPH = row->lID();
        records[i].nVerPH = row->iVersion();
        if (!row->sSync4().isNull())
            records[i].ldtPH = f_TimeWithSTR(row->sSync4());
    }
    return 0;
}

qint64 PHIO_Sub_OL::f_Del(qint64 nid, qint64)
{
    if (!m_DC)
        return -1;
    // A refusal is told: otherwise the next run copies the contact back.
    const auto answer = objectIn<WSremoveRawContactRetval>(m_DC->removeRecord(nid));
    return answer && answer->content() ? 0 : -1;
}

bool PHIO_Sub_OL::f_IsOK()
{
    return m_DC && !m_DC->getLastError();
}

QString PHIO_Sub_OL::f_GetID()
{
    return m_DC ? m_DC->getDeviceUUID() : QString();
}

bool PHIO_Sub_OL::setOperationSizeOfAsync(qint32 size)
{
    return m_DC && m_DC->setOperationSizeOfAsync(size);
}

const QList<std::shared_ptr<WSPSContactGroup>>& PHIO_Sub_OL::groups()
{
    if (!m_GList) {
        const std::any answer = m_DC ? m_DC->getGroupList() : std::any();
        const auto* list = std::any_cast<QList<std::shared_ptr<WSPSContactGroup>>>(&answer);
        m_GList = list ? *list : QList<std::shared_ptr<WSPSContactGroup>>();
    }
    return *m_GList;
}

QString PHIO_Sub_OL::f_getGList(qint64 groupRowId)
{
    for (const auto& group : groups()) {
        if (group && group->lID() == groupRowId)
            return group->sTitle();
    }
    return {};
}

std::shared_ptr<WSPSContactGroup> PHIO_Sub_OL::findGroup(const QString& name, bool acceptDeleted)
{
    for (const auto& group : groups()) {
        if (group && group->sTitle() == name && (acceptDeleted || group->iDeleted() == 0))
            return group;
    }
    if (!m_DC)
        return nullptr;
    auto group = std::make_shared<WSPSContactGroup>();
    group->setSTitle(name);
    OLMark(*group, WSPSContactGroup::ksTitle);
    group->setCGAccountName(m_DC->accountName());
    OLMark(*group, WSPSContactGroup::kCGAccountName);
    group->setCGAccountType(m_DC->accountType());
    OLMark(*group, WSPSContactGroup::kCGAccountType);
    const auto added = objectIn<WSPSContactGroup>(m_DC->addGroup(group));
    if (!added)
        return nullptr;
    m_GList->append(added);
    return added;
}

std::shared_ptr<WSPSContactGroup> PHIO_Sub_OL::f_doGListFirst(const QString& name)
{
    return findGroup(name, false);
}

std::shared_ptr<WSPSContactGroup> PHIO_Sub_OL::f_doGList(const QString& name)
{
    return findGroup(name, true);
}

void PHIO_Sub_OL::s_WSCollectionOfPSGroupMembershipN(const std::shared_ptr<WSPSRawContact>& contact, const OL_PCOB& row,
                                                     bool isEditMode)
{
    if (!contact)
        return;
    QList<std::shared_ptr<WSPSGroupMembership>> memberships;
    for (const QString& name : row.categories()) {
        // The favourites category is the phone's star, not a group.
        if (name == QLatin1String(OLFavoritesCategory))
            continue;
        if (const auto group = f_doGListFirst(name))
            memberships.append(membershipOf(group->lID()));
    }
    if (!memberships.isEmpty() || isEditMode)
        attachMemberships(*contact, memberships);
}

void PHIO_Sub_OL::s_WSCollectionOfPSGroupMembership(const std::shared_ptr<WSPSRawContact>& contact, const ScriptDescriptorPtr& list,
                                                    bool isEditMode)
{
    if (!contact)
        return;
    QList<std::shared_ptr<WSPSGroupMembership>> memberships;
    const ScriptDescriptorPtr names = list ? list->item(38) : nullptr;
    for (qint64 i = 0; names && i < names->count(); ++i) {
        const QString name = f_GetEDStr(names, i);
        if (name.isNull())
            continue;
        const auto group = f_doGList(name);
        memberships.append(membershipOf(group ? group->lID() : 0));
    }
    if (!memberships.isEmpty() || isEditMode)
        attachMemberships(*contact, memberships);
}

std::shared_ptr<WSPSContactFolderInfo> PHIO_Sub_OL::getContactFolderInfo(const QString& displayName)
{
    if (!m_ContactFolderInfos) {
        const std::any answer = m_DC ? m_DC->getContactFolderInfos() : std::any();
        const auto* list = std::any_cast<QList<std::shared_ptr<WSPSContactFolderInfo>>>(&answer);
        m_ContactFolderInfos = list ? *list : QList<std::shared_ptr<WSPSContactFolderInfo>>();
    }
    qint64 highest = 0;
    for (const auto& folder : *m_ContactFolderInfos) {
        if (!folder)
            continue;
        if (folder->displayName() == displayName)
            return folder;
        highest = std::max(highest, folder->folderId());
    }
    auto folder = std::make_shared<WSPSContactFolderInfo>();
    folder->setDisplayName(displayName);
    OLMark(*folder, WSPSContactFolderInfo::kdisplayName);
    folder->setFolderId(highest + 1);
    OLMark(*folder, WSPSContactFolderInfo::kfolderId);
    m_ContactFolderInfos->append(folder);
    if (m_DC)
        m_DC->addContactFolderInfo(folder);
    return folder;
}

bool PHIO_Sub_OL::getBatch(const QList<std::shared_ptr<WSMyIDLong>>& ids)
{
    const auto answer = m_DC ? objectIn<WSCollectionOfPSRawContact>(m_DC->getBatch(ids)) : nullptr;
    for (const auto& contact : OLItems(answer ? answer->PSRawContacts() : std::nullopt)) {
        if (!contact->metadata() || contact->metadata()->iDeleted() != 0)
            continue;
        nameGroups(contact);
        _dataDictionary.insert(QString::number(contact->metadata()->lID()), contact);
    }
    return true;
}

bool PHIO_Sub_OL::f_getBatchData(QXBackList* list, bool cancel)
{
    QList<std::shared_ptr<WSMyIDLong>> batch;
    for (qint64 i = list ? list->f_Count() - 1 : -1; i >= 0; --i) {
        auto id = std::make_shared<WSMyIDLong>();
        id->setLongValue(list->f_GetBackByIndex(i)->nIDPH);
        OLMark(*id, WSMyIDLong::klongValue);
        batch.append(id);
        if (cancel || !f_IsOK())
            return false;
        if (batch.size() == 20) {
            getBatch(batch);
            batch.clear();
        }
    }
    if (cancel || !f_IsOK())
        return false;
    if (!batch.isEmpty())
        getBatch(batch);
    return true;
}

std::unique_ptr<QXBackList> PHIO_Sub_OL::f_GetEditListX(const std::any& storedAny)
{
    m_GList.reset();
    if (!m_DC)
        return nullptr;
    QXBackList* const* storedPointer = std::any_cast<QXBackList*>(&storedAny);
    QXBackList* stored = storedPointer ? *storedPointer : nullptr;
    QDateTime since = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    if (stored && stored->f_IsLoad() && stored->f_GetData()->maxLdtPH >= 1)
        since = QDateTime::fromMSecsSinceEpoch(stored->f_GetData()->maxLdtPH, QTimeZone::utc());
    const std::any answer = m_DC->getListNew(since);
    const auto* changes = std::any_cast<QList<std::shared_ptr<WSPSRawContactMetaData>>>(&answer);
    const qint64 storedCount = stored && stored->f_IsLoad() ? stored->f_Count() : 0;
    if (!changes) {
        auto copy = std::make_unique<QXBackList>(storedCount);
        for (qint64 i = 0; i < storedCount; ++i)
            copy->f_AddItem(stored->f_GetBackByIndex(i));
        return copy;
    }
    auto list = std::make_unique<QXBackList>(storedCount + changes->size());
    QSet<qint64> consumed;
    for (qint64 i = 0; i < storedCount; ++i) {
        QxBackItem record = *stored->f_GetBackByIndex(i);
        std::shared_ptr<WSPSRawContactMetaData> change;
        for (const auto& row : *changes) {
            if (row && row->lID() == record.nIDPH && !consumed.contains(row->lID())) {
                change = row;
                break;
            }
        }
        if (change) {
            consumed.insert(change->lID());
            if (change->iDeleted() != 0)
                continue;
            OLFillPhoneHalf(&record, *change);
        }
        list->f_AddItem(&record);
    }
    for (const auto& row : *changes) {
        if (!row || consumed.contains(row->lID()) || row->iDeleted() != 0)
            continue;
        QxBackItem record;
        OLFillPhoneHalf(&record, *row);
        list->f_AddItem(&record);
    }
    return list;
}

std::unique_ptr<QXBackList> PHIO_Sub_OL::f_ASyncGetEditList(QXBackList* stored, bool* edited)
{
    if (!m_DC)
        return nullptr;
    const QString text = m_DC->getTxtListEx(QDateTime());
    if (text.isEmpty() && m_DC->getLastError())
        return nullptr;
    QList<QStringList> lines;
    auto list = listOfText(text, &lines);
    bool marked = false;
    for (const QStringList& fields : lines) {
        if (fields.size() < 3 || !stored)
            continue;
        const qint64 mark = fields.at(2).trimmed().toLongLong();
        for (qint64 i = 0; i < stored->f_Count(); ++i) {
            QxBackItem* record = stored->f_GetBackByIndex(i);
            if (record->nIDPC == mark && record->ldtPH == -1) {
                record->nIDPH = fields.at(0).trimmed().toLongLong();
                record->ldtPH = f_TimeWithSTR(fields.at(1).trimmed());
                marked = true;
            }
        }
    }
    if (edited && marked)
        *edited = true;
    if (edited && *edited) {
        const std::any answer = m_DC->getListNew(QDateTime());
        const auto* rows = std::any_cast<QList<std::shared_ptr<WSPSRawContactMetaData>>>(&answer);
        QList<qint64> deleted;
        QList<qint64> kept;
        for (const auto& row : rows ? *rows : QList<std::shared_ptr<WSPSRawContactMetaData>>()) {
            if (!row)
                continue;
            if (row->iDeleted() != 0) {
                deleted.append(row->lID());
            } else if (stored && stored->f_FindIDPH(row->lID()) >= 0) {
                kept.append(row->lID());
            }
        }
        if (!deleted.isEmpty())
            m_DC->informSyncedContactIDs(deleted);
        if (!kept.isEmpty())
            m_DC->informSyncedContactIDs(kept);
    }
    return list;
}
