#include "QXContactIO.h"

#include "DCDevice.h"
#include "PCLogControl.h"
#include "RUDURContactsService.h"
#include "RUDURDiverseService.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSContactFolderInfo.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSMyIDLong.h"
#include "WSPSContactFolderInfo.h"
#include "WSPSContactGroup.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSpreparationResult.h"
#include "WSremoveRawContactRetval.h"

#include <QTimeZone>

namespace phonio {

const QString QXContactIO::syncAccountName = QStringLiteral("vorl");
const QString QXContactIO::syncAccountType = QStringLiteral("com.zelto.android.vorl");

namespace {

std::shared_ptr<WSCollectionOfPSRawContact> contactsCollection(const std::optional<QXContactIO::ContactList>& contacts)
{
    auto collection = std::make_shared<WSCollectionOfPSRawContact>();
    if (contacts) {
        collection->setPSRawContacts(*contacts);
        markPresent(*collection, WSCollectionOfPSRawContact::kPSRawContacts);
    }
    return collection;
}

std::optional<QXContactIO::ContactList> contactsOf(const std::any& value)
{
    if (const auto* contacts = std::any_cast<QXContactIO::ContactList>(&value))
        return *contacts;
    return std::nullopt;
}

} // namespace

std::unique_ptr<QXContactIO> QXContactIO::initWithDevice(const std::shared_ptr<DCDevice>& device)
{
    if (!device)
        return nullptr;
    std::unique_ptr<QXContactIO> io(new QXContactIO);
    if (!io->resetDevice(device))
        return nullptr;
    return io;
}

bool QXContactIO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    setDcDevice(device);
    setAccountName(syncAccountName);
    setAccountType(syncAccountType);
    return true;
}

QString QXContactIO::dateText(const QDateTime& date)
{
    if (!date.isValid())
        return QStringLiteral("1970-01-01 00:00:00");
    return date.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString QXContactIO::instanceID()
{
    return guarded<QString>([](DCDevice& device, OBLError* error) {
        return RUDURDiverseServiceGetInstanceID(device, defaultTimeout, error);
    });
}

void QXContactIO::prepareForSyncing()
{
    const QString name = accountName();
    const QString type = accountType();
    guarded<std::shared_ptr<WSpreparationResult>>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServicePrepareForSyncing(device, name, type, false, defaultTimeout, error);
    });
}

QDateTime QXContactIO::endSyncing(const std::any& ids)
{
    QDateTime told;
    if (!idsOf(ids).isEmpty() && informSyncedContactIDs(ids))
        told = QDateTime::currentDateTime();
    guardedKeepingError<bool>([](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceEndSyncing(device, defaultTimeout, error);
    });
    return told;
}

bool QXContactIO::informSyncedContactIDs(const std::any& idList)
{
    const QList<qint64> ids = idsOf(idList);
    if (ids.isEmpty())
        return false;
    const QByteArray text = idText(ids);
    return guarded<bool>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceInformSyncedContactIDs(device, text, defaultTimeout, error);
    });
}

std::any QXContactIO::keepList(const std::shared_ptr<WSCollectionOfPSRawContactMetaData>& list, bool threw)
{
    // A swallowed exception keeps the list of the previous fetch.
    if (!threw)
        m_metaData = list;
    if (!m_metaData)
        return {};
    return m_metaData->contactsMetaDatas().value_or(MetaDataList());
}

std::any QXContactIO::getList()
{
    const QString name = accountName();
    const QString type = accountType();
    bool threw = false;
    auto list = guarded<std::shared_ptr<WSCollectionOfPSRawContactMetaData>>(
        [&](DCDevice& device, OBLError* error) {
            return RUDURContactsServiceGetMetaDataOfRawContacts(device, name, type, defaultTimeout, error);
        },
        &threw);
    return keepList(list, threw);
}

std::any QXContactIO::getListNew(const QDateTime& since)
{
    const QString name = accountName();
    const QString type = accountType();
    const QString sinceText = dateText(since);
    bool threw = false;
    auto list = guarded<std::shared_ptr<WSCollectionOfPSRawContactMetaData>>(
        [&](DCDevice& device, OBLError* error) {
            return RUDURContactsServiceGetMetaDataOfRawContactsEx(device, name, type, sinceText, defaultTimeout, error);
        },
        &threw);
    return keepList(list, threw);
}

QString QXContactIO::getTxtList(const QDateTime&)
{
    const QString name = accountName();
    const QString type = accountType();
    return guarded<QString>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceGetLastUpdateTimeOfRawContacts(device, name, type, defaultTimeout, error);
    });
}

QString QXContactIO::getTxtListEx(const QDateTime&)
{
    const QString name = accountName();
    const QString type = accountType();
    return guarded<QString>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceGetLastUpdateTimeOfRawContactsEx(device, name, type, defaultTimeout, error);
    });
}

std::any QXContactIO::getRecord(qint64 id)
{
    return anyOf(guarded<std::shared_ptr<WSPSRawContact>>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceGetRawContact(device, id, true, defaultTimeout, error);
    }));
}

std::any QXContactIO::addRecord(const std::any& item)
{
    const auto contact = objectOf<WSPSRawContact>(item);
    const auto body = contact ? contact : std::make_shared<WSPSRawContact>();
    return anyOf(guarded<std::shared_ptr<WSPSRawContact>>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceAddRawContact(device, *body, defaultTimeout, error);
    }));
}

std::any QXContactIO::editRecord(const std::any& item)
{
    std::optional<ContactList> one;
    if (const auto contact = objectOf<WSPSRawContact>(item))
        one = ContactList{contact};
    return anyOf(editBatchOf(one));
}

std::any QXContactIO::removeRecord(qint64 id)
{
    return anyOf(guarded<std::shared_ptr<WSremoveRawContactRetval>>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceRemoveRawContact(device, id, defaultTimeout, error);
    }));
}

std::any QXContactIO::getBatch(const std::any& ids)
{
    std::optional<QList<std::shared_ptr<WSMyIDLong>>> list;
    if (const auto* given = std::any_cast<QList<std::shared_ptr<WSMyIDLong>>>(&ids))
        list = *given;
    return anyOf(getBatchOf(list));
}

std::shared_ptr<WSCollectionOfPSRawContact>
QXContactIO::getBatchOf(const std::optional<QList<std::shared_ptr<WSMyIDLong>>>& ids)
{
    WSCollectionOfMyIDLong body;
    if (ids) {
        body.setMyIDLongs(*ids);
        markPresent(body, WSCollectionOfMyIDLong::kMyIDLongs);
    }
    return guarded<std::shared_ptr<WSCollectionOfPSRawContact>>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceGetRawContacts(device, true, body, defaultTimeout, error);
    });
}

std::any QXContactIO::getRecordNew(const std::any& ids)
{
    QList<std::shared_ptr<WSMyIDLong>> list;
    for (const qint64 id : idsOf(ids)) {
        auto item = std::make_shared<WSMyIDLong>();
        item->setLongValue(id);
        markPresent(*item, WSMyIDLong::klongValue);
        list.append(item);
    }
    return anyOf(getBatchOf(list));
}

std::any QXContactIO::addBatch(const std::any& contacts)
{
    const auto body = contactsCollection(contactsOf(contacts));
    return anyOf(guarded<std::shared_ptr<WSCollectionOfPSRawContact>>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceAddRawContacts(device, *body, longTimeout, error);
    }));
}

std::any QXContactIO::editBatch(const std::any& contacts)
{
    return anyOf(editBatchOf(contactsOf(contacts)));
}

std::shared_ptr<WSCollectionOfPSRawContactMetaData> QXContactIO::editBatchOf(const std::optional<ContactList>& contacts)
{
    const auto body = contactsCollection(contacts);
    return guarded<std::shared_ptr<WSCollectionOfPSRawContactMetaData>>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceUpdateRawContactsEx(device, true, *body, longTimeout, error);
    });
}

qint64 QXContactIO::addRecordNew(const std::any& contact)
{
    m_recordArr.append(objectOf<WSPSRawContact>(contact));
    return m_recordArr.size();
}

void QXContactIO::dropQueued()
{
    m_recordArr.clear();
}

std::any QXContactIO::excute(qint64 command)
{
    if (m_recordArr.isEmpty())
        return {};
    const auto body = contactsCollection(m_recordArr);
    // The queue goes whatever the phone answers.
    m_recordArr.clear();
    clearLastError();
    switch (command) {
    case 0:
        return anyOf(guardedKeepingError<std::shared_ptr<WSCollectionOfPSRawContact>>(
            [&](DCDevice& device, OBLError* error) {
                return RUDURContactsServiceAddRawContacts(device, *body, longTimeout, error);
            }));
    case 1:
        return anyOf(guardedKeepingError<std::shared_ptr<WSCollectionOfPSRawContactMetaData>>(
            [&](DCDevice& device, OBLError* error) {
                return RUDURContactsServiceUpdateRawContactsEx(device, true, *body, longTimeout, error);
            }));
    default:
        PCLogControl::outputLog("Pimora log: Unknow command %lld", static_cast<long long>(command));
        return {};
    }
}

qint64 QXContactIO::doASync(qint64 command, const QString& uuid, bool lastBatch)
{
    const qint64 count = m_recordArr.size();
    if (count < 1)
        return count;
    const auto body = contactsCollection(m_recordArr);
    // The queue goes whatever the phone answers.
    m_recordArr.clear();
    clearLastError();
    bool accepted = false;
    switch (command) {
    case 0:
        accepted = guardedKeepingError<bool>([&](DCDevice& device, OBLError* error) {
            return RUDURContactsServiceAddRawContactsAsync(device, uuid, lastBatch, *body, longTimeout, error);
        });
        break;
    case 1:
        accepted = guardedKeepingError<bool>([&](DCDevice& device, OBLError* error) {
            return RUDURContactsServiceUpdateRawContactsAsync(device, true, uuid, lastBatch, *body, longTimeout, error);
        });
        break;
    default:
        PCLogControl::outputLog("Pimora log: Unknow command %lld", static_cast<long long>(command));
        break;
    }
    // Records are marked as waiting for the phone by this count: none were
    // taken when the phone refused or the call failed.
    return accepted ? count : 0;
}

QString QXContactIO::getASyncUUID()
{
    return guarded<QString>([](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceGetUUIDOfCurrentAsyncTransaction(device, longTimeout, error);
    });
}

bool QXContactIO::setOperationSizeOfAsync(qint32 count)
{
    return guarded<bool>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceSetOperationSizeOfAsyncTransaction(device, count, longTimeout, error);
    });
}

std::any QXContactIO::getGroupList()
{
    const QString name = accountName();
    const QString type = accountType();
    const auto ids = guarded<std::shared_ptr<WSCollectionOfMyIDLong>>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceGetAllContactGroupIDs(device, name, type, defaultTimeout, error);
    });
    const auto idList = ids ? ids->MyIDLongs() : std::nullopt;
    PCLogControl::outputLog("Pimora log: iDs.MyIDLongs count: %d", idList ? int(idList->size()) : 0);
    if (!idList)
        return {};
    QList<std::shared_ptr<WSPSContactGroup>> groups;
    int index = 0;
    for (const auto& id : *idList) {
        const qint64 groupId = id ? id->longValue() : 0;
        const auto group = guarded<std::shared_ptr<WSPSContactGroup>>([&](DCDevice& device, OBLError* error) {
            return RUDURContactsServiceGetContactGroup(device, groupId, defaultTimeout, error);
        });
        if (group) {
            // Group titles are personal data: only their first character.
            const QString title = group->sTitle();
            PCLogControl::outputLog("Pimora log: WSPSContactGroup %d Title: %s", index,
                                    qUtf8Printable(title.isEmpty() ? QString() : title.left(1) + QStringLiteral("***")));
            groups.append(group);
        }
        if (const auto error = storedError())
            PCLogControl::outputLog("Pimora log: RUDURContactsServiceGetContactGroup error: %s",
                                    qUtf8Printable(error->localizedDescription()));
        ++index;
    }
    return groups;
}

std::any QXContactIO::addGroup(const std::any& item)
{
    const auto group = objectOf<WSPSContactGroup>(item);
    const auto body = group ? group : std::make_shared<WSPSContactGroup>();
    return anyOf(guarded<std::shared_ptr<WSPSContactGroup>>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceAddContactGroup(device, *body, defaultTimeout, error);
    }));
}

std::any QXContactIO::updateGroup(const std::any& item)
{
    const auto group = objectOf<WSPSContactGroup>(item);
    const auto body = group ? group : std::make_shared<WSPSContactGroup>();
    const QString reply = guarded<QString>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceUpdateContactGroup(device, *body, defaultTimeout, error);
    });
    return reply.isNull() ? std::any() : std::any(reply);
}

std::any QXContactIO::getContactFolderInfos()
{
    const QString name = accountName();
    const QString type = accountType();
    const auto folders = guarded<std::shared_ptr<WSCollectionOfPSContactFolderInfo>>(
        [&](DCDevice& device, OBLError* error) {
            return RUDURContactsServiceGetContactFolderInfos(device, name, type, defaultTimeout, error);
        });
    if (!folders)
        return {};
    return folders->PSContactFolderInfos().value_or(QList<std::shared_ptr<WSPSContactFolderInfo>>());
}

std::any QXContactIO::addContactFolderInfo(const std::any& item)
{
    const auto folder = objectOf<WSPSContactFolderInfo>(item);
    const QString name = accountName();
    const QString type = accountType();
    WSCollectionOfPSContactFolderInfo body;
    if (folder) {
        body.setPSContactFolderInfos(QList<std::shared_ptr<WSPSContactFolderInfo>>{folder});
        markPresent(body, WSCollectionOfPSContactFolderInfo::kPSContactFolderInfos);
    }
    return std::any(guarded<bool>([&](DCDevice& device, OBLError* error) {
        return RUDURContactsServiceAddContactFolderInfos(device, name, type, body, defaultTimeout, error);
    }));
}

} // namespace phonio
