#include "InMemoryMtpSession.h"

#include "MtpContainer.h"

#include <QFile>
#include <QSaveFile>

namespace {

quint64 childKey(quint32 storageId, quint32 parent)
{
    return (quint64(storageId) << 32) | parent;
}

} // namespace

InMemoryMtpSession::InMemoryMtpSession()
{
    rawDevices.append({2, 7, 0x1234, 0x5678});
}

void InMemoryMtpSession::record(const QString& call)
{
    m_calls.append(call);
}

bool InMemoryMtpSession::failing(const QString& call)
{
    if (const auto after = failuresAfter.find(call); after != failuresAfter.end()) {
        if (*after <= 0) {
            m_errors.append(call + QStringLiteral(" failed"));
            return true;
        }
        --*after;
    }
    const auto it = failures.find(call);
    if (it == failures.end() || *it <= 0)
        return false;
    --*it;
    m_errors.append(call + QStringLiteral(" failed"));
    return true;
}

quint32 InMemoryMtpSession::parentKey(quint32 parent) const
{
    return parent == 0 ? root : parent;
}

quint32 InMemoryMtpSession::addStorage(quint16 type, const QString& volumeIdentifier, quint64 capacity)
{
    const std::scoped_lock lock(m_lock);
    const quint32 id = 0x10001 + quint32(m_storages.size());
    m_storages.insert(id, {id, type, capacity, capacity / 2, volumeIdentifier});
    return id;
}

void InMemoryMtpSession::removeStorage(quint32 storageId)
{
    const std::scoped_lock lock(m_lock);
    m_storages.remove(storageId);
}

quint32 InMemoryMtpSession::addFolder(quint32 storageId, quint32 parent, const QString& name)
{
    const std::scoped_lock lock(m_lock);
    const quint32 id = m_nextId++;
    m_objects.insert(id, {id, parentKey(parent), storageId, name, 0, 1400000000, 0});
    m_children[childKey(storageId, parentKey(parent))].append(id);
    return id;
}

quint32 InMemoryMtpSession::addFile(quint32 storageId, quint32 parent, const QString& name, const QByteArray& bytes,
                                    qint64 modified)
{
    const std::scoped_lock lock(m_lock);
    const quint32 id = m_nextId++;
    m_objects.insert(id, {id, parentKey(parent), storageId, name, quint64(bytes.size()), modified, 2});
    m_bytes.insert(id, bytes);
    m_children[childKey(storageId, parentKey(parent))].append(id);
    return id;
}

std::optional<MtpObject> InMemoryMtpSession::object(quint32 itemId) const
{
    const std::scoped_lock lock(m_lock);
    const auto it = m_objects.constFind(itemId);
    return it == m_objects.cend() ? std::nullopt : std::optional<MtpObject>(*it);
}

std::optional<MtpObject> InMemoryMtpSession::objectAt(quint32 storageId, const QString& path) const
{
    const std::scoped_lock lock(m_lock);
    quint32 parent = root;
    std::optional<MtpObject> found;
    for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
        found.reset();
        for (const quint32 id : m_children.value(childKey(storageId, parent))) {
            if (m_objects.value(id).name == name) {
                found = m_objects.value(id);
                parent = id;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return found;
}

QByteArray InMemoryMtpSession::bytesOf(quint32 itemId) const
{
    const std::scoped_lock lock(m_lock);
    return m_bytes.value(itemId);
}

int InMemoryMtpSession::callCount(const QString& call) const
{
    const std::scoped_lock lock(m_lock);
    return int(m_calls.count(call));
}

QStringList InMemoryMtpSession::calls() const
{
    const std::scoped_lock lock(m_lock);
    return m_calls;
}

QList<QByteArray> InMemoryMtpSession::wire() const
{
    const std::scoped_lock lock(m_lock);
    return m_wire;
}

int InMemoryMtpSession::detectRawDevices(QList<MtpRawDevice>* devices)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("detectRawDevices"));
    *devices = detectResult == DetectOk ? rawDevices : QList<MtpRawDevice>();
    return detectResult;
}

bool InMemoryMtpSession::open(const MtpRawDevice& device, bool)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("open"));
    m_lastOpened = device;
    m_open = !openFails;
    return m_open;
}

std::optional<MtpRawDevice> InMemoryMtpSession::lastOpened() const
{
    const std::scoped_lock lock(m_lock);
    return m_lastOpened;
}

void InMemoryMtpSession::release()
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("release"));
    m_open = false;
}

bool InMemoryMtpSession::isOpen() const
{
    const std::scoped_lock lock(m_lock);
    return m_open;
}

int InMemoryMtpSession::deviceInfo(MtpDeviceInfo* out)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("deviceInfo"));
    if (failing(QStringLiteral("deviceInfo")))
        return -1;
    *out = info;
    return 0;
}

int InMemoryMtpSession::getStorages(QList<MtpStorage>* storages)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("getStorages"));
    if (storagesResult != 0 || failing(QStringLiteral("getStorages")))
        return storagesResult != 0 ? storagesResult : 1;
    *storages = m_storages.values();
    return 0;
}

int InMemoryMtpSession::diskNum()
{
    const std::scoped_lock lock(m_lock);
    return int(m_storages.size());
}

QList<MtpObject> InMemoryMtpSession::childrenOf(quint32 storageId, quint32 parent) const
{
    const QList<quint32> ids = m_children.value(childKey(storageId, parentKey(parent)));
    QList<MtpObject> objects;
    objects.reserve(ids.size());
    for (const quint32 id : ids) {
        MtpObject object = m_objects.value(id);
        if (rootParentZero && object.parentId == root)
            object.parentId = 0;
        objects.append(object);
    }
    return objects;
}

std::optional<QList<MtpObject>> InMemoryMtpSession::filesAndFolders(quint32 storageId, quint32 parentId)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("filesAndFolders"));
    if (failing(QStringLiteral("filesAndFolders")))
        return std::nullopt;
    return childrenOf(storageId, parentId);
}

std::optional<QList<MtpObject>> InMemoryMtpSession::folderList(quint32 storageId)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("folderList"));
    QList<MtpObject> folders;
    for (const MtpObject& object : std::as_const(m_objects)) {
        if (object.storageId == storageId && object.fileType == 0)
            folders.append(object);
    }
    return folders;
}

std::optional<QList<MtpObject>> InMemoryMtpSession::fileListing()
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("fileListing"));
    QList<MtpObject> files;
    for (const MtpObject& object : std::as_const(m_objects)) {
        if (object.fileType != 0)
            files.append(object);
    }
    return files;
}

quint32 InMemoryMtpSession::createFolder(const QString& name, quint32 parentId, quint32 storageId)
{
    {
        const std::scoped_lock lock(m_lock);
        record(QStringLiteral("createFolder %1 %2").arg(name).arg(parentId, 0, 16));
        if (failing(QStringLiteral("createFolder")))
            return 0;
    }
    return addFolder(storageId, parentId, name);
}

int InMemoryMtpSession::sendFile(const QString& hostPath, MtpObject* object, const Progress& progress)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    {
        const std::scoped_lock lock(m_lock);
        record(QStringLiteral("sendFile"));
        if (failing(QStringLiteral("sendFile")))
            return -1;
    }
    if (progress && progress(quint64(bytes.size()), quint64(bytes.size())) != 0)
        return -1;
    const quint32 parent = misplaceSentUnder ? misplaceSentUnder : object->parentId;
    const quint32 id = addFile(object->storageId, parent, object->name, bytes, object->modificationDate);
    {
        const std::scoped_lock lock(m_lock);
        m_objects[id].fileType = object->fileType;
    }
    object->itemId = id;
    object->parentId = rootParentZero && parentKey(parent) == root ? 0 : parent;
    return 0;
}

int InMemoryMtpSession::getFile(quint32 itemId, const QString& hostPath, const Progress&)
{
    QByteArray bytes;
    {
        const std::scoped_lock lock(m_lock);
        record(QStringLiteral("getFile"));
        if (interruptedDownloads > 0) {
            --interruptedDownloads;
            // A cut-short download leaves a partial file behind, as libmtp does.
            QFile partial(hostPath);
            if (partial.open(QIODevice::WriteOnly))
                partial.write(m_bytes.value(itemId).left(1));
            return transferInterrupted;
        }
        if (failing(QStringLiteral("getFile")) || !m_bytes.contains(itemId))
            return transferFailed;
        bytes = m_bytes.value(itemId);
    }
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return transferFailed;
    return 0;
}

int InMemoryMtpSession::deleteObject(quint32 itemId)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("deleteObject"));
    if (failing(QStringLiteral("deleteObject")) || !m_objects.contains(itemId))
        return -1;
    const MtpObject object = m_objects.take(itemId);
    m_bytes.remove(itemId);
    m_children[childKey(object.storageId, object.parentId)].removeAll(itemId);
    return 0;
}

int InMemoryMtpSession::setFileName(MtpObject* object, const QString& newName)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("setFileName %1").arg(newName));
    if (failing(QStringLiteral("setFileName")) || !m_objects.contains(object->itemId))
        return -1;
    const QString kept = renameTo.value(newName, newName);
    m_objects[object->itemId].name = kept;
    object->name = kept;
    return 0;
}

std::optional<MtpObject> InMemoryMtpSession::fileMetadata(quint32 itemId)
{
    const std::scoped_lock lock(m_lock);
    const auto it = m_objects.constFind(itemId);
    return it == m_objects.cend() ? std::nullopt : std::optional<MtpObject>(*it);
}

std::optional<QByteArray> InMemoryMtpSession::thumbnail(quint32 itemId)
{
    const std::scoped_lock lock(m_lock);
    const auto it = m_thumbnails.constFind(itemId);
    return it == m_thumbnails.cend() ? std::nullopt : std::optional<QByteArray>(*it);
}

std::optional<MtpTrack> InMemoryMtpSession::trackMetadata(quint32 itemId)
{
    const std::scoped_lock lock(m_lock);
    const auto it = m_tracks.constFind(itemId);
    return it == m_tracks.cend() ? std::nullopt : std::optional<MtpTrack>(*it);
}

int InMemoryMtpSession::readEvent(int* event)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("readEvent"));
    if (events.empty())
        return -1;
    *event = events.front();
    events.pop_front();
    return 0;
}

quint16 InMemoryMtpSession::customCommand(quint16 code, quint32 p1, const QByteArray& dataPhase)
{
    const std::scoped_lock lock(m_lock);
    record(QStringLiteral("customCommand"));
    if (!operationsSupported.contains(code)) {
        m_errors.append(QStringLiteral("Custom_MTP_Command(): PTP_RC_OperationNotSupported."));
        return rcOperationNotSupported;
    }
    const quint32 tid = m_transactionId++;
    m_wire.append(MtpContainer::command(code, tid, {p1}));
    m_wire.append(MtpContainer::data(code, tid, dataPhase));
    quint16 response = rcOk;
    if (!vendorResponses.empty()) {
        response = vendorResponses.front();
        vendorResponses.pop_front();
    }
    if (response == rcOk)
        return 0;
    m_errors.append(QStringLiteral("Custom_MTP_Command(): Could not send user command data."));
    return response;
}

QStringList InMemoryMtpSession::takeErrorStack()
{
    const std::scoped_lock lock(m_lock);
    QStringList errors = m_errors;
    m_errors.clear();
    return errors;
}
