#include "MMSSyncMac.h"

#include "DataAES.h"
#include "MMSIO.h"
#include "MMSRestoreItem.h"
#include "PCLogControl.h"
#include "WSListItems.h"
#include "RecordedLengths.h"
#include "WSXMLElement.h"

#include "WSCollectionOfMMSAddr.h"
#include "WSCollectionOfMMSPart.h"
#include "WSMMSAddr.h"
#include "WSMMSMessage.h"
#include "WSMMSPart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

std::shared_ptr<WSMMSMessage> mmsOf(const WSObjectPtr& item)
{
    return item && &item->classInfo() == &WSMMSMessage::staticClassInfo() ? wsDowncast<WSMMSMessage>(item) : nullptr;
}

// The file name of a part's phone path; null for a name that would not stay
// in its folder.
QString partFileName(const QString& devicePath)
{
    const QString name = devicePath.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

QString messagePartKey(qint64 nID, const QString& name)
{
    return QString::number(nID) + QLatin1Char('/') + name;
}

} // namespace

MMSSyncMac::MMSSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

MMSSyncMac::~MMSSyncMac() = default;

void MMSSyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    m_workLengths.reset();
    m_lengths.reset();
}

const WSClassInfo* MMSSyncMac::itemClass() const
{
    return &WSMMSMessage::staticClassInfo();
}

qint64 MMSSyncMac::itemID(const WSObjectPtr& item) const
{
    const auto message = mmsOf(item);
    return message ? message->ID().trimmed().toLongLong() : 0;
}

QString MMSSyncMac::getMessagePartsPath(bool temporary) const
{
    const QString folder = temporary ? getTempSyncPath() : getSyncPath();
    if (folder.isEmpty())
        return {};
    const QString parts = folder + QStringLiteral("/Parts");
    if (!QFileInfo(parts).isDir())
        QDir().mkpath(parts);
    return parts;
}

int MMSSyncMac::add(const WSObjectPtr& item, const QVariant& modify)
{
    const auto message = mmsOf(item);
    if (!message)
        return -1;
    const qint64 nID = itemID(item);
    const auto io = std::dynamic_pointer_cast<MMSIO>(deviceIO());
    const QString key = cryptKey();
    if (io && !key.isEmpty() && message->Mmsparts()) {
        const QString parts = getMessagePartsPath(true);
        if (!m_workLengths)
            m_workLengths = std::make_unique<RecordedLengths>(parts);
        for (const auto& part : wsListItems(message->Mmsparts()->MMSParts())) {
            if (!part || part->Data().isEmpty())
                continue;
            const QString name = partFileName(part->Data());
            if (name.isEmpty())
                continue;
            const std::optional<QByteArray> content = io->downloadPart(part->Data());
            if (!content || content->isEmpty())
                continue;
            const QString folder = parts + QLatin1Char('/') + QString::number(nID);
            QDir().mkpath(folder);
            QSaveFile file(folder + QLatin1Char('/') + name);
            const QByteArray encrypted = AESEncryptWithPassphrase(*content, key);
            if (!file.open(QIODevice::WriteOnly) || file.write(encrypted) != encrypted.size() || !file.commit())
                continue;
            m_workLengths->setLength(messagePartKey(nID, name), content->size());
        }
    }
    if (!saveTofile(item, nID))
        return -1;
    setDictionary(modify, nID);
    return 0;
}

int MMSSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

void MMSSyncMac::endSync(bool backup)
{
    BaseSyncMac::endSync(backup);
    if (backup && isBackup() && m_workLengths && !m_workLengths->save())
        PCLogControl::outputLog("MMSSyncMac: the part lengths were not written");
    m_workLengths.reset();
}

std::optional<QByteArray> MMSSyncMac::readPart(qint64 nID, const QString& fileName)
{
    const QString parts = getMessagePartsPath(false);
    const QString key = cryptKey();
    if (parts.isEmpty() || key.isEmpty())
        return std::nullopt;
    if (!m_lengths)
        m_lengths = std::make_unique<RecordedLengths>(parts);
    // This message's own folder first, then the shared one of older backups.
    const QString ownKey = messagePartKey(nID, fileName);
    for (const QString& relative : {ownKey, fileName}) {
        QFile file(parts + QLatin1Char('/') + relative);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        std::optional<QByteArray> clear = RecordedLengths::decrypt(file.readAll(), key, m_lengths->lengthOf(relative));
        if (!clear || clear->isEmpty())
            return std::nullopt;
        return clear;
    }
    return std::nullopt;
}

WSObjectPtr MMSSyncMac::get(qint64 nID)
{
    if (!getDictionary(nID).isValid())
        return nullptr;
    const std::unique_ptr<WSXMLElement> element = readFromFile(nID);
    if (!element)
        return nullptr;
    const auto message = mmsOf(WSObject::readFromXML(WSMMSMessage::staticClassInfo(), *element, nullptr));
    if (!message)
        return nullptr;
    auto restoreItem = std::make_shared<MMSRestoreItem>();
    restoreItem->message = message;
    if (message->Mmsparts()) {
        for (const auto& part : wsListItems(message->Mmsparts()->MMSParts())) {
            if (!part || part->Data().isEmpty())
                continue;
            const QString name = partFileName(part->Data());
            if (name.isEmpty())
                continue;
            if (const std::optional<QByteArray> content = readPart(nID, name))
                restoreItem->setContent(name, *content);
        }
    }
    return wsUpcast(restoreItem);
}

bool MMSSyncMac::same(const WSObjectPtr& item, const WSObjectPtr& otherItem)
{
    const auto restoreItem = MMSRestoreItem::of(item);
    const auto onPhone = mmsOf(otherItem);
    if (!restoreItem || !restoreItem->message || !onPhone)
        return false;
    const auto backedUp = restoreItem->message;
    const auto a = backedUp->Mmsaddrs();
    const auto b = onPhone->Mmsaddrs();
    if (bool(a) != bool(b))
        return false;
    if (a && b) {
        const auto listA = wsListItems(a->MMSAddrs());
        const auto listB = wsListItems(b->MMSAddrs());
        if (listA.size() != listB.size())
            return false;
        for (const auto& address : listA) {
            const bool found = address && std::any_of(listB.begin(), listB.end(), [&](const auto& other) {
                                   return other && other->Type() == address->Type() &&
                                          other->Address() == address->Address();
                               });
            if (!found)
                return false;
        }
    }
    return backedUp->Date() == onPhone->Date();
}

bool MMSSyncMac::answers(Optional operation) const
{
    return operation == Optional::NeedCompare || BaseSyncMac::answers(operation);
}
