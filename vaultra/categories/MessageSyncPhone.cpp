#include "MessageSyncPhone.h"

#include "DeviceIO.h"
#include "DeviceInfo.h"
#include "MessageIO.h"
#include "SyncDirectory.h"
#include "WSPresence.h"
#include "WSListItems.h"

#include "WSCollectionOfSMSMessage.h"
#include "WSSMSMessage.h"

#include <QFileInfo>

MessageSyncPhone::MessageSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

MessageSyncPhone::~MessageSyncPhone() = default;

std::shared_ptr<MessageIO> MessageSyncPhone::messageIO() const
{
    return std::dynamic_pointer_cast<MessageIO>(deviceIO());
}

void MessageSyncPhone::setDualSIMFlags(BaseSyncPhone& store)
{
    store.setIsDualSIMPhone(false);
    store.setIsDualSIMBackup(false);
    if (store.isBackup())
        return;
    if (store.deviceIO())
        store.setIsDualSIMPhone(store.deviceIO()->isDualSIM());
    const QString folder = SyncDirectory::syncUUIDDirectory(store.restoreUUID());
    if (folder.isEmpty())
        return;
    const QString record = folder + QLatin1Char('/') + DeviceInfo::fileName;
    if (QFileInfo(record).isFile())
        store.setIsDualSIMBackup(DeviceInfo(record).isDualSIM());
}

std::shared_ptr<WSSMSMessage> MessageSyncPhone::newWSSMSMessage(const WSSMSMessage& source, qint64 nID) const
{
    auto message = std::make_shared<WSSMSMessage>();
    for (const int field : {WSSMSMessage::kAddress, WSSMSMessage::kSubject, WSSMSMessage::kBody,
                            WSSMSMessage::kThread_id})
        WSPresence::copy(source, *message, field, false);
    message->setGid(source.Gid());
    if (source.Gid() != 0)
        WSPresence::flag(*message, WSSMSMessage::kGid);
    for (const int field : {WSSMSMessage::kDate, WSSMSMessage::kType, WSSMSMessage::kRead, WSSMSMessage::kSeen}) {
        message->setValueAt(field, source.valueAt(field));
        WSPresence::flag(*message, field);
    }
    if (isDualSIMBackup() && isDualSIMPhone()) {
        message->setSim_slot(source.Sim_slot());
        WSPresence::flag(*message, WSSMSMessage::kSim_slot);
    }
    if (nID >= 0) {
        message->setID(nID);
        WSPresence::flag(*message, WSSMSMessage::k_ID);
    }
    return message;
}

std::optional<SyncList> MessageSyncPhone::getList()
{
    const auto io = messageIO();
    if (!io)
        return std::nullopt;
    setDualSIMFlags(*this);
    m_dataDictionary.clear();
    const auto collection = wsDowncast<WSCollectionOfSMSMessage>(io->getList());
    if (!collection)
        return std::nullopt;
    SyncList stamps;
    for (const auto& message : wsListItems(collection->items())) {
        if (!message)
            continue;
        stamps.insert(QString::number(message->ID()), message->Date());
        m_dataDictionary.insert(message->ID(), message);
    }
    return stamps;
}

bool MessageSyncPhone::getListInParts(const SyncListPart& onPart)
{
    const auto io = messageIO();
    if (!io)
        return false;
    setDualSIMFlags(*this);
    m_dataDictionary.clear();
    return io->getListInParts([&](const QList<std::shared_ptr<WSSMSMessage>>& messages, qint64 total) {
        if (m_dataDictionary.isEmpty())
            m_dataDictionary.reserve(total);
        SyncList stamps;
        for (const auto& message : messages) {
            if (!message)
                continue;
            stamps.insert(QString::number(message->ID()), message->Date());
            m_dataDictionary.insert(message->ID(), message);
        }
        return onPart(stamps, total);
    });
}

std::optional<QList<qint64>> MessageSyncPhone::itemIDs()
{
    const auto io = messageIO();
    return io ? io->messageIDs() : std::nullopt;
}

bool MessageSyncPhone::answers(Optional operation) const
{
    return operation == Optional::GetListInParts || operation == Optional::ItemIDs
           || BaseSyncPhone::answers(operation);
}

WSObjectPtr MessageSyncPhone::get(qint64 nID)
{
    if (const auto cached = m_dataDictionary.value(nID))
        return wsUpcast(cached);
    const auto io = messageIO();
    if (!io)
        return nullptr;
    const WSObjectPtr found = io->getRecord(nID);
    if (found && &found->classInfo() == &WSSMSMessage::staticClassInfo())
        m_dataDictionary.insert(nID, wsDowncast<WSSMSMessage>(found));
    return found;
}

int MessageSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    return addBatch({item}) < 0 ? -1 : 0;
}

qint64 MessageSyncPhone::addBatch(const WSObjectList& items)
{
    const auto io = messageIO();
    if (!io)
        return -1;
    WSObjectList messages;
    for (const WSObjectPtr& item : items) {
        if (item && &item->classInfo() == &WSSMSMessage::staticClassInfo())
            messages.append(wsUpcast(newWSSMSMessage(*wsDowncast<WSSMSMessage>(item), -1)));
    }
    if (messages.isEmpty())
        return -1;
    return io->addBatch(messages) ? 0 : -1;
}

int MessageSyncPhone::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return -1;
}

int MessageSyncPhone::del(qint64 nID)
{
    const auto io = messageIO();
    return io && io->removeRecord(nID) ? 0 : -1;
}
