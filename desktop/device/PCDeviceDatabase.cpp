#include "PCDeviceDatabase.h"

#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceProp.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "USBScanner.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

namespace {

const QString kCreateDeviceTable = QStringLiteral(
    "CREATE TABLE deviceAttribute ('devicePID' INTEGER, 'deviceVID' INTEGER, 'deviceThumbnail' BLOB, "
    "'deviceImage' BLOB)");
const QString kCreatePairTable = QStringLiteral(
    "CREATE TABLE devicePair ('deviceUUID' VARCHAR(1024), 'userName' VARCHAR(1024), 'password' BLOB(1024))");
const QString kSelectDevice =
    QStringLiteral("SELECT * FROM deviceAttribute WHERE devicePID = ? AND deviceVID = ?");
const QString kInsertDevice = QStringLiteral(
    "INSERT INTO deviceAttribute(devicePID,deviceVID,deviceThumbnail,deviceImage) VALUES(?,?,?,?)");

QVariant blobOrNull(const QByteArray& data)
{
    return data.isEmpty() ? QVariant() : QVariant(data);
}

} // namespace

PCDeviceDatabase::PCDeviceDatabase() : m_db(std::make_unique<VLDatabase>())
{
    // The main thread looks a model's pictures up when a phone connects
    // (the thread that detected the phone opens the file first). In the log with synchronous NORMAL a commit waits for
    // no flush of the disk but the first into a new log, where the rollback
    // journal waited for four (a power loss may take the last pictures,
    // which the next connection fetches again); a file made afresh switches
    // to the log and gets its table without one at all.
    const QString file = deviceDBFile();
    const bool fresh = QFileInfo(file).size() == 0;
    m_open = m_db->open(file);
    if (m_open) {
        if (fresh)
            m_db->executeStatements(QStringLiteral("PRAGMA synchronous = OFF"));
        m_db->executeStatements(QStringLiteral("PRAGMA journal_mode = WAL"));
        buildDeviceTable();
        m_db->executeStatements(QStringLiteral("PRAGMA synchronous = NORMAL"));
    } else
        PCLogControl::outputLog("PCDeviceDatabase: cannot open %s", qPrintable(deviceDBFile()));
}

PCDeviceDatabase::~PCDeviceDatabase() = default;

std::shared_ptr<PCDeviceDatabase> PCDeviceDatabase::sharedPCDeviceDatabase()
{
    return OBLSingleton<PCDeviceDatabase>::instance();
}

QString PCDeviceDatabase::deviceDBFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder + QStringLiteral("/PCDevice.db3");
}

bool PCDeviceDatabase::isOpen() const
{
    const std::scoped_lock lock(m_lock);
    return m_open;
}

bool PCDeviceDatabase::buildDeviceTable()
{
    const std::scoped_lock lock(m_lock);
    if (m_db->tableExists(QStringLiteral("deviceAttribute")))
        return true;
    return m_db->executeUpdate(kCreateDeviceTable);
}

bool PCDeviceDatabase::buildPairTable()
{
    const std::scoped_lock lock(m_lock);
    if (m_db->tableExists(QStringLiteral("devicePair")))
        return true;
    return m_db->executeUpdate(kCreatePairTable);
}

std::shared_ptr<PCDeviceProp> PCDeviceDatabase::deviceProp(quint32, quint32)
{
    return nullptr;
}

std::optional<PCDeviceDatabase::DeviceImages> PCDeviceDatabase::lookupLocked(quint32 pid, quint32 vid)
{
    auto rows = m_db->executeQuery(kSelectDevice, {qint32(pid), qint32(vid)});
    if (!rows || !rows->next())
        return std::nullopt;
    return DeviceImages{rows->dataForColumnIndex(rows->columnIndexForName(QStringLiteral("deviceThumbnail"))),
                        rows->dataForColumnIndex(rows->columnIndexForName(QStringLiteral("deviceImage")))};
}

std::optional<PCDeviceDatabase::DeviceImages> PCDeviceDatabase::lookupDeviceImages(quint32 pid, quint32 vid)
{
    const std::scoped_lock lock(m_lock);
    return lookupLocked(pid, vid);
}

std::optional<PCDeviceDatabase::DeviceImages>
PCDeviceDatabase::lookupOrInsertDeviceImages(quint32 pid, quint32 vid, const ImageFetch& fetch)
{
    const std::scoped_lock lock(m_lock);
    if (auto stored = lookupLocked(pid, vid); stored || !fetch)
        return stored;
    if (!m_db->beginTransaction())
        return fetch();
    const DeviceImages fetched = fetch();
    if (!m_db->executeUpdate(kInsertDevice, {qint32(pid), qint32(vid), blobOrNull(fetched.deviceThumbnail),
                                             blobOrNull(fetched.deviceImage)})) {
        m_db->rollback();
        return fetched;
    }
    m_db->commit();
    return fetched;
}

void PCDeviceDatabase::queryDeviceImage(PCSyncDevice& phone, bool forceQuery)
{
    const PCDevicePtr device = phone.device();
    const quint32 pid = device ? device->pid() : 0;
    ImageFetch fetch;
    if (forceQuery && device)
        fetch = [device] { return DeviceImages{device->getDeviceSmallImage(), device->getDeviceLargeImage()}; };
    const auto images = lookupOrInsertDeviceImages(pid, USBScanner::makerVendorID(), fetch);
    if (!images)
        return;
    phone.setDevicePreview(QImage::fromData(images->deviceImage));
    phone.setDeviceThumbnail(QImage::fromData(images->deviceThumbnail));
}
