#include "LibmtpSession.h"

#include "LibusbVendorExchange.h"
#include "libMTPLogLevel.h"

#include <QFile>

#include <libmtp.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

void initLibmtp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LIBMTP_Init();
        // libmtp's own diagnostics stay on standard error, at the level asked for.
        const int level = libMTPLogLevel();
        LIBMTP_Set_Debug(level == libMTPLogLevelUnread ? 0 : (level & 0xFF));
    });
}

MtpObject objectOf(const LIBMTP_file_t* file)
{
    MtpObject object;
    object.itemId = file->item_id;
    object.parentId = file->parent_id;
    object.storageId = file->storage_id;
    object.name = QString::fromUtf8(file->filename ? file->filename : "");
    object.size = file->filesize;
    object.modificationDate = qint64(file->modificationdate);
    object.fileType = int(file->filetype) == int(LIBMTP_FILETYPE_FOLDER) ? 0 : int(file->filetype);
    return object;
}

QList<MtpObject> takeFileList(LIBMTP_file_t* files)
{
    QList<MtpObject> objects;
    while (files) {
        LIBMTP_file_t* const next = files->next;
        objects.append(objectOf(files));
        LIBMTP_destroy_file_t(files);
        files = next;
    }
    return objects;
}

void flattenFolders(const LIBMTP_folder_t* folder, QList<MtpObject>* objects)
{
    for (; folder; folder = folder->sibling) {
        MtpObject object;
        object.itemId = folder->folder_id;
        object.parentId = folder->parent_id;
        object.storageId = folder->storage_id;
        object.name = QString::fromUtf8(folder->name ? folder->name : "");
        objects->append(object);
        flattenFolders(folder->child, objects);
    }
}

// The progress call libmtp is given: the session's Progress behind it.
int progressTrampoline(uint64_t const sent, uint64_t const total, void const* const data)
{
    const auto* progress = static_cast<const MtpSession::Progress*>(data);
    return progress && *progress ? (*progress)(sent, total) : 0;
}

// A download cut short shows as a PTP- or USB-layer error on libmtp's stack.
bool stackHoldsTransportError(LIBMTP_mtpdevice_t* device)
{
    for (LIBMTP_error_t* error = LIBMTP_Get_Errorstack(device); error; error = error->next) {
        if (error->errornumber == LIBMTP_ERROR_PTP_LAYER || error->errornumber == LIBMTP_ERROR_USB_LAYER)
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<MtpSession> makeLibmtpSession()
{
    return std::make_shared<LibmtpSession>();
}

LibmtpSession::LibmtpSession()
{
    initLibmtp();
}

LibmtpSession::~LibmtpSession()
{
    release();
}

int LibmtpSession::detectRawDevices(QList<MtpRawDevice>* devices)
{
    LIBMTP_raw_device_t* raw = nullptr;
    int count = 0;
    const LIBMTP_error_number_t result = LIBMTP_Detect_Raw_Devices(&raw, &count);
    if (devices) {
        devices->clear();
        for (int i = 0; i < count && raw; ++i)
            devices->append({raw[i].bus_location, raw[i].devnum, raw[i].device_entry.vendor_id,
                             raw[i].device_entry.product_id});
    }
    std::free(raw);
    // libmtp's 8 is "cancelled": only our own timed detection reports 8.
    return result == LIBMTP_ERROR_CANCELLED ? int(DetectGeneral) : int(result);
}

bool LibmtpSession::open(const MtpRawDevice& device, bool cached)
{
    release();
    LIBMTP_raw_device_t* raw = nullptr;
    int count = 0;
    if (LIBMTP_Detect_Raw_Devices(&raw, &count) != LIBMTP_ERROR_NONE)
        return false;
    for (int i = 0; i < count; ++i) {
        if (raw[i].bus_location == device.busLocation && raw[i].devnum == device.devnum) {
            m_device = cached ? LIBMTP_Open_Raw_Device(&raw[i]) : LIBMTP_Open_Raw_Device_Uncached(&raw[i]);
            break;
        }
    }
    std::free(raw);
    m_opened = device;
    m_cached = cached;
    return m_device != nullptr;
}

void LibmtpSession::release()
{
    if (m_device)
        LIBMTP_Release_Device(m_device);
    m_device = nullptr;
}

int LibmtpSession::deviceInfo(MtpDeviceInfo* info)
{
    if (!m_device)
        return -1;
    const auto take = [](char* text) {
        const QString value = QString::fromUtf8(text ? text : "");
        std::free(text);
        return value;
    };
    info->model = take(LIBMTP_Get_Modelname(m_device));
    info->serialNumber = take(LIBMTP_Get_Serialnumber(m_device));
    info->deviceVersion = take(LIBMTP_Get_Deviceversion(m_device));
    return 0;
}

int LibmtpSession::getStorages(QList<MtpStorage>* storages)
{
    if (!m_device)
        return -1;
    const int result = LIBMTP_Get_Storage(m_device, LIBMTP_STORAGE_SORTBY_NOTSORTED);
    if (result != 0)
        return result;
    storages->clear();
    for (LIBMTP_devicestorage_t* storage = m_device->storage; storage; storage = storage->next)
        storages->append({storage->id, storage->StorageType, storage->MaxCapacity, storage->FreeSpaceInBytes,
                          QString::fromUtf8(storage->VolumeIdentifier ? storage->VolumeIdentifier : "")});
    return 0;
}

int LibmtpSession::diskNum()
{
    QList<MtpStorage> storages;
    return getStorages(&storages) == 0 ? int(storages.size()) : -1;
}

std::optional<QList<MtpObject>> LibmtpSession::filesAndFolders(quint32 storageId, quint32 parentId)
{
    if (!m_device)
        return std::nullopt;
    return takeFileList(LIBMTP_Get_Files_And_Folders(m_device, storageId, parentId));
}

std::optional<QList<MtpObject>> LibmtpSession::folderList(quint32 storageId)
{
    if (!m_device)
        return std::nullopt;
    LIBMTP_folder_t* const folders = LIBMTP_Get_Folder_List_For_Storage(m_device, storageId);
    if (!folders)
        return std::nullopt;
    QList<MtpObject> objects;
    flattenFolders(folders, &objects);
    LIBMTP_destroy_folder_t(folders);
    return objects;
}

std::optional<QList<MtpObject>> LibmtpSession::fileListing()
{
    if (!m_device)
        return std::nullopt;
    LIBMTP_file_t* const files = LIBMTP_Get_Filelisting_With_Callback(m_device, nullptr, nullptr);
    if (!files)
        return std::nullopt;
    return takeFileList(files);
}

quint32 LibmtpSession::createFolder(const QString& name, quint32 parentId, quint32 storageId)
{
    if (!m_device)
        return 0;
    QByteArray utf8 = name.toUtf8();
    return LIBMTP_Create_Folder(m_device, utf8.data(), parentId, storageId);
}

int LibmtpSession::sendFile(const QString& hostPath, MtpObject* object, const Progress& progress)
{
    if (!m_device)
        return -1;
    LIBMTP_file_t* const file = LIBMTP_new_file_t();
    file->parent_id = object->parentId;
    file->storage_id = object->storageId;
    file->filesize = object->size;
    file->filename = strdup(object->name.toUtf8().constData());
    file->filetype = LIBMTP_filetype_t(object->fileType);
    file->modificationdate = time_t(object->modificationDate);
    const int result = LIBMTP_Send_File_From_File(m_device, QFile::encodeName(hostPath).constData(), file,
                                                  progressTrampoline, &progress);
    if (result == 0) {
        object->itemId = file->item_id;
        object->parentId = file->parent_id;
        object->storageId = file->storage_id;
    }
    LIBMTP_destroy_file_t(file);
    return result;
}

int LibmtpSession::getFile(quint32 itemId, const QString& hostPath, const Progress& progress)
{
    if (!m_device)
        return transferFailed;
    const int result =
        LIBMTP_Get_File_To_File(m_device, itemId, QFile::encodeName(hostPath).constData(), progressTrampoline, &progress);
    if (result == 0)
        return 0;
    return stackHoldsTransportError(m_device) ? transferInterrupted : transferFailed;
}

int LibmtpSession::deleteObject(quint32 itemId)
{
    return m_device ? LIBMTP_Delete_Object(m_device, itemId) : -1;
}

int LibmtpSession::setFileName(MtpObject* object, const QString& newName)
{
    if (!m_device)
        return -1;
    LIBMTP_file_t* const file = LIBMTP_Get_Filemetadata(m_device, object->itemId);
    if (!file)
        return -1;
    const int result = LIBMTP_Set_File_Name(m_device, file, newName.toUtf8().constData());
    if (result == 0)
        object->name = QString::fromUtf8(file->filename ? file->filename : "");
    LIBMTP_destroy_file_t(file);
    return result;
}

std::optional<MtpObject> LibmtpSession::fileMetadata(quint32 itemId)
{
    if (!m_device)
        return std::nullopt;
    LIBMTP_file_t* const file = LIBMTP_Get_Filemetadata(m_device, itemId);
    if (!file)
        return std::nullopt;
    const MtpObject object = objectOf(file);
    LIBMTP_destroy_file_t(file);
    return object;
}

std::optional<QByteArray> LibmtpSession::thumbnail(quint32 itemId)
{
    if (!m_device)
        return std::nullopt;
    unsigned char* data = nullptr;
    unsigned int size = 0;
    if (LIBMTP_Get_Thumbnail(m_device, itemId, &data, &size) != 0) {
        std::free(data);
        return std::nullopt;
    }
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    std::free(data);
    return bytes;
}

std::optional<MtpTrack> LibmtpSession::trackMetadata(quint32 itemId)
{
    if (!m_device)
        return std::nullopt;
    LIBMTP_track_t* const track = LIBMTP_Get_Trackmetadata(m_device, itemId);
    if (!track)
        return std::nullopt;
    MtpTrack result{QString::fromUtf8(track->title ? track->title : ""),
                    QString::fromUtf8(track->artist ? track->artist : ""),
                    QString::fromUtf8(track->album ? track->album : ""), track->duration};
    LIBMTP_destroy_track_t(track);
    return result;
}

int LibmtpSession::readEvent(int* event)
{
    if (!m_device)
        return -1;
    LIBMTP_event_t value = LIBMTP_EVENT_NONE;
    uint32_t parameter = 0;
    const int result = LIBMTP_Read_Event(m_device, &value, &parameter);
    *event = int(value);
    return result;
}

quint16 LibmtpSession::customCommand(quint16 code, quint32 p1, const QByteArray& dataPhase)
{
    if (!m_device)
        return 0x2002;
    // One handle on the interface at a time: libmtp lets go for the exchange.
    release();
    const LibusbVendorExchange::Result result =
        LibusbVendorExchange::run(m_opened.busLocation, m_opened.devnum, code, p1, dataPhase);
    open(m_opened, m_cached);
    if (!result.error.isEmpty())
        m_ownErrors.append(result.error);
    if (result.response == rcOperationNotSupported && !result.sent) {
        m_ownErrors.append(QStringLiteral("Custom_MTP_Command(): PTP_RC_OperationNotSupported."));
        return rcOperationNotSupported;
    }
    if (result.response == rcOk)
        return 0;
    m_ownErrors.append(QStringLiteral("Custom_MTP_Command(): Could not send user command data."));
    return result.response == 0 ? quint16(0x2002) : result.response;
}

QStringList LibmtpSession::takeErrorStack()
{
    QStringList texts = m_ownErrors;
    m_ownErrors.clear();
    if (!m_device)
        return texts;
    for (LIBMTP_error_t* error = LIBMTP_Get_Errorstack(m_device); error; error = error->next)
        texts.append(QString::fromUtf8(error->error_text ? error->error_text : ""));
    LIBMTP_Clear_Errorstack(m_device);
    return texts;
}
