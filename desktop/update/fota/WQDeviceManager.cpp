#include "WQDeviceManager.h"

#include "ADBDevice.h"
#include "Basilo.h"
#include "DCDevice.h"
#include "DownloadManager.h"
#include "FOTAClient.h"
#include "FOTADeviceConnector.h"
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "FOTAServiceSettings.h"
#include "FlashRomManager.h"
#include "OBLError.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCDevice.h"
#include "PCDeviceInfo.h"
#include "PCDeviceXml.h"
#include "PCLogControl.h"
#include "PropertyListReader.h"
#include "RUDURDiverseService.h"
#include "RUDURPlatformService.h"
#include "ReportManager.h"
#include "VLDatabase.h"
#include "VLDatabaseQueue.h"
#include "VLResultSet.h"
#include "WSPSPlatformInfo.h"
#include "WSRootDeviceInfo.h"
#include "WSZeltoCheckIn.h"
#include "WSZeltoPlatformInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <plist/plist.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <optional>
#include <thread>

namespace {

const QString serialNumberKey = QStringLiteral("SerialNumber");
const QString deviceNameKey = QStringLiteral("DeviceName");
const QString phoneNumberKey = QStringLiteral("PhoneNumber");
const QString statusKey = QStringLiteral("Status");
const QString versionKey = QStringLiteral("Version");
const QString availableVersionKey = QStringLiteral("AvailableVersion");
const QString androidVersionKey = QStringLiteral("AndroidVersion");
const QString veldraVersionKey = QStringLiteral("ZeltoVeldraVersion");
const QString softwareNumberKey = QStringLiteral("SoftwareNumber");
const QString wqPhoneKey = QStringLiteral("WQPhone");
const QString deviceKey = QStringLiteral("device");

// Commands and service calls of the identification wait this long (seconds).
constexpr int commandTimeout = 30;
constexpr int bootModeTimeout = 3;
constexpr int bootModeTries = 4;
constexpr quint32 serviceTimeout = 120;

// The check-in values in the stored list's order, after bitmap_1.
constexpr WSZeltoCheckIn::Field checkInFields[] = {
    WSZeltoCheckIn::kAaReport,
    WSZeltoCheckIn::kApHRAddr,
    WSZeltoCheckIn::kBuildType,
    WSZeltoCheckIn::kCheckIn_build_bootloader,
    WSZeltoCheckIn::kCheckIn_build_firmware_version,
    WSZeltoCheckIn::kCheckIn_build_product,
    WSZeltoCheckIn::kCheckIn_build_radio,
    WSZeltoCheckIn::kCheckIn_build_serialno,
    WSZeltoCheckIn::kCheckIn_build_type,
    WSZeltoCheckIn::kCheckIn_cid,
    WSZeltoCheckIn::kCheckIn_client_version,
    WSZeltoCheckIn::kCheckIn_mid,
    WSZeltoCheckIn::kCheckIn_mmc_mnc,
    WSZeltoCheckIn::kIMEI,
    WSZeltoCheckIn::kLocale,
    WSZeltoCheckIn::kMFlag,
    WSZeltoCheckIn::kModel_number,
    WSZeltoCheckIn::kSID,
    WSZeltoCheckIn::kSoldArea,
    WSZeltoCheckIn::kTimeZone,
};
constexpr int checkInListSize = int(std::size(checkInFields)) + 1;

const char* yesNo(bool value)
{
    return value ? "y" : "n";
}

QByteArray logged(const QString& key)
{
    return FOTAServiceSettings::masked(key).toUtf8();
}

QString trimmedLine(const QString& line)
{
    return line.trimmed();
}

// The USB serial the device object carries: adb devices know it; other
// transports are named by their identifier.
QString serialOf(const PCDevicePtr& device)
{
    if (const auto* adb = dynamic_cast<const ADBDevice*>(device.get()))
        return adb->serialNumber();
    return device->deviceUUID();
}

// The stored texts of a row as the reads give them back: NULL left out.
QVariantMap rowOf(const VLResultSet& rows)
{
    QVariantMap row;
    for (int i = 0; i < rows.columnCount(); ++i) {
        if (rows.columnIsNull(i))
            continue;
        row.insert(rows.columnNameForIndex(i), rows.objectForColumnIndex(i));
    }
    return row;
}

// --- deviceCheckin.plist -------------------------------------------------

plist_t plistOf(const QVariantMap& records)
{
    plist_t dict = plist_new_dict();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        plist_t list = plist_new_array();
        const QVariantList values = it.value().toList();
        for (int i = 0; i < values.size(); ++i) {
            if (i == 0)
                plist_array_append_item(list, plist_new_uint(values.at(0).toUInt()));
            else
                plist_array_append_item(list, plist_new_string(values.at(i).toString().toUtf8().constData()));
        }
        plist_dict_set_item(dict, it.key().toUtf8().constData(), list);
    }
    return dict;
}

// The check-in list as the manager keeps it: per serial number a number and
// texts; a list's values end at the first of another kind.
QVariantMap recordsOf(const QVariantMap& dict)
{
    QVariantMap records;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantList)
            continue;
        QVariantList values;
        for (const QVariant& value : it.value().toList()) {
            if (value.typeId() == QMetaType::LongLong)
                values.append(quint32(value.toLongLong()));
            else if (value.typeId() == QMetaType::QString)
                values.append(value.toString());
            else
                break;
        }
        records.insert(it.key(), values);
    }
    return records;
}

} // namespace

static std::atomic<bool> s_isRuv{false};

struct WQDeviceManager::Private
{
    // The registry's monitor: every database block and every change of the
    // check-in records.
    std::recursive_mutex monitor;
    std::unique_ptr<VLDatabaseQueue> dbQueue;
    QString supportDir;
    QVariantMap supportFOTAList;
    // Stored key text → check-in list.
    QVariantMap deviceCheckinDatas;

    // The connected phone. generation counts departures: an arrival that
    // began before the latest one writes nothing of its phone.
    mutable std::mutex stateLock;
    quint64 generation = 0;
    QString currentSerialNumber;
    QString currentMid;
    QString currentCid;
    QString currentBootloader;
    std::optional<QVariantMap> deviceHomeInfo;
    std::optional<QVariantMap> firstShowInfo;
    QHash<QString, PCDevicePtr> pcDeviceList;

    // The arrival worker.
    std::mutex arrivalLock;
    std::condition_variable arrivalWake;
    std::condition_variable arrivalIdle;
    std::deque<std::pair<quint64, PCDevicePtr>> arrivals;
    bool arrivalRunning = false;
    bool stopping = false;
    std::thread worker;

    // Last: queued notices to the facade are dropped once the registry goes.
    OBLMainThreadHops hops;

    bool inQueue(const std::function<void(VLDatabase&)>& block)
    {
        const std::scoped_lock lock(monitor);
        if (!dbQueue || !dbQueue->isOpen())
            return false;
        dbQueue->inDatabase(block);
        return true;
    }

    bool writeCheckinFile()
    {
        plist_t dict = plistOf(deviceCheckinDatas);
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(dict, &xml, &length);
        plist_free(dict);
        if (!xml)
            return false;
        const QByteArray bytes(xml, qsizetype(length));
        std::free(xml);
        QSaveFile file(supportDir + QStringLiteral("/deviceCheckin.plist"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(bytes);
        return file.commit();
    }

    bool isCurrent(quint64 arrivalGeneration) const
    {
        const std::scoped_lock lock(stateLock);
        return generation == arrivalGeneration;
    }
};

WQDeviceManager::WQDeviceManager() : d(std::make_unique<Private>())
{
    m_deviceConnector = std::make_unique<FOTADeviceConnector>(this);
    d->supportFOTAList = getSupportWQPhoneList();
    d->supportDir = FOTAClient::workingFolder();
    d->dbQueue = std::make_unique<VLDatabaseQueue>(d->supportDir + QStringLiteral("/wqdevices.db"));
    d->inQueue([](VLDatabase& db) {
        // Another program reading the file (a backup, a database browser)
        // holds it a moment: a status is stored once it lets go, not lost.
        db.setBusyTimeout(10000);
        const auto tableSql = [&db](const QString& name) {
            auto rows = db.executeQuery(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND lower(name) = ?"), {name});
            return rows && rows->next();
        };
        if (tableSql(QStringLiteral("wqdevicestable"))) {
            // An interrupted download or flash cannot still be running.
            static const std::pair<int, int> resets[] = {{20, 3}, {4, 22}, {0, 32}};
            for (const auto& [to, from] : resets)
                db.executeUpdate(QStringLiteral("UPDATE wqdevicestable SET Status = ? WHERE status = ?"), {to, from});
        } else if (!db.executeUpdate(QStringLiteral(
                       "CREATE TABLE wqdevicestable (SerialNumber TEXT PRIMARY KEY, DeviceName TEXT, PhoneNumber TEXT, "
                       "Status INTEGER,  Version TEXT, AvailableVersion TEXT,AndroidVersion Text,ZeltoVeldraVersion "
                       "Text,SoftwareNumber Text)"))) {
            PCLogControl::outputLog("wqdevices.db create wqdevicestable failed:%s",
                                    qPrintable(db.lastErrorMessage()));
        }
        if (!tableSql(QStringLiteral("wqdeviceexttable")) &&
            !db.executeUpdate(QStringLiteral(
                "CREATE TABLE wqdeviceexttable (SerialNumber TEXT PRIMARY KEY, Pid TEXT, Mid TEXT, Cid TEXT)"))) {
            PCLogControl::outputLog("wqdevices.db create wqdeviceexttable failed:%s",
                                    qPrintable(db.lastErrorMessage()));
        }
    });
    // A file on disk, read by the bounded reader: a damaged list is logged
    // and counts as no check-ins.
    const QString checkinPath = d->supportDir + QStringLiteral("/deviceCheckin.plist");
    if (QFileInfo::exists(checkinPath)) {
        QString error;
        if (const std::optional<QVariantMap> dict = PropertyListReader::readDictionaryFile(checkinPath, &error))
            d->deviceCheckinDatas = recordsOf(*dict);
        else
            PCLogControl::outputLog("WQDeviceManager check-in list not read: %s", qPrintable(error));
    }
    d->worker = std::thread([this] {
        for (;;) {
            std::pair<quint64, PCDevicePtr> arrival;
            {
                std::unique_lock lock(d->arrivalLock);
                d->arrivalWake.wait(lock, [this] { return d->stopping || !d->arrivals.empty(); });
                if (d->arrivals.empty())
                    return;
                arrival = std::move(d->arrivals.front());
                d->arrivals.pop_front();
                d->arrivalRunning = true;
            }
            try {
                deviceDetectedThread(arrival.first, arrival.second);
            } catch (const std::exception& e) {
                PCLogControl::outputLog("wqphone:fota device detection failed:%s", e.what());
            } catch (...) {
                PCLogControl::outputLog("wqphone:fota device detection failed");
            }
            {
                const std::scoped_lock lock(d->arrivalLock);
                d->arrivalRunning = false;
            }
            d->arrivalIdle.notify_all();
        }
    });
}

WQDeviceManager::~WQDeviceManager()
{
    {
        const std::scoped_lock lock(d->arrivalLock);
        d->stopping = true;
        d->arrivals.clear();
    }
    d->arrivalWake.notify_all();
    if (d->worker.joinable())
        d->worker.join();
    // No scanner reaches the registry once its connector has gone.
    m_deviceConnector.reset();
}

QString WQDeviceManager::keyText(const QString& encoded)
{
    QString text;
    text.reserve(encoded.size() * 4);
    for (const QChar unit : encoded)
        text += QStringLiteral("%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
    return text;
}

QString WQDeviceManager::phoneNumberOf(const QString& answered)
{
    const QString number = answered.trimmed();
    if (number.compare(QLatin1String("unknown PhoneNumber TBD"), Qt::CaseInsensitive) == 0)
        return {};
    return number;
}

QString WQDeviceManager::storedKey(const QString& serialNumber)
{
    return keyText(Basilo::encodeString(serialNumber));
}

QString WQDeviceManager::serialOfStored(const QString& stored)
{
    return Basilo::encodeString(textKey(stored));
}

QString WQDeviceManager::textKey(const QString& stored)
{
    if (stored.size() % 4 != 0)
        return {};
    QString key;
    key.reserve(stored.size() / 4);
    for (qsizetype i = 0; i < stored.size(); i += 4) {
        bool ok = false;
        const ushort unit = stored.mid(i, 4).toUShort(&ok, 16);
        if (!ok)
            return {};
        key += QChar(unit);
    }
    return key;
}

// --- stored state ------------------------------------------------------------

QVariantList WQDeviceManager::getWQDeviceList()
{
    QVariantList list;
    d->inQueue([&](VLDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM wqdevicestable"));
        while (rows && rows->next()) {
            QVariantMap row = rowOf(*rows);
            row.insert(serialNumberKey, serialOfStored(row.value(serialNumberKey).toString()));
            if (row.contains(deviceNameKey))
                row.insert(deviceNameKey, Basilo::encodeString(textKey(row.value(deviceNameKey).toString())));
            const int status = rows->columnIsNull(statusKey) ? 0 : rows->intForColumn(statusKey);
            row.insert(statusKey, QString::number(status < 0 ? 0 : status));
            if (!row.contains(availableVersionKey))
                row.insert(availableVersionKey, QString());
            list.append(row);
        }
    });
    return list;
}

QVariantMap WQDeviceManager::getDevice(const QString& key)
{
    QVariantMap row;
    d->inQueue([&](VLDatabase& db) {
        auto rows =
            db.executeQuery(QStringLiteral("select * FROM wqdevicestable WHERE SerialNumber = ?"), {storedKey(key)});
        if (!rows || !rows->next())
            return;
        row = rowOf(*rows);
        row.insert(serialNumberKey, key);
        if (row.contains(deviceNameKey))
            row.insert(deviceNameKey, textKey(row.value(deviceNameKey).toString()));
    });
    return row;
}

bool WQDeviceManager::addWQDevice(const QVariantMap& homeInfo, const PCDevicePtr& /*dcDevice*/)
{
    const QString key = homeInfo.value(serialNumberKey).toString();
    const QVariantMap existing = getDevice(key);
    if (getOsModeType() != ModeNormal || !isWqPhone())
        return false;
    WSZeltoCheckInPtr checkIn = PCDeviceInfo::sharedPCDeviceInfo()->checkInData();
    if (!checkIn)
        checkIn = getCheckinDataForDevice(key, false);
    QString version;
    if (checkIn) {
        {
            const std::scoped_lock lock(d->stateLock);
            d->currentMid = checkIn->CheckIn_mid();
            d->currentCid = checkIn->CheckIn_cid();
            d->currentBootloader = checkIn->CheckIn_build_bootloader();
        }
        version = checkIn->CheckIn_build_firmware_version().section(QLatin1Char(' '), 0, 0);
    }
    const auto value = [&homeInfo](const QString& name) {
        return homeInfo.contains(name) ? QVariant(homeInfo.value(name).toString()) : QVariant();
    };
    const QVariant name =
        homeInfo.contains(deviceNameKey)
            ? QVariant(keyText(Basilo::encodeString(homeInfo.value(deviceNameKey).toString())))
            : QVariant();
    bool ok = false;
    d->inQueue([&](VLDatabase& db) {
        if (existing.isEmpty()) {
            ok = db.executeUpdate(
                QStringLiteral("INSERT INTO wqdevicestable "
                               "(SerialNumber,DeviceName,PhoneNumber,Status,Version,AndroidVersion,ZeltoVeldraVersion,"
                               "SoftwareNumber) VALUES (?,?,?,?,?,?,?,?)"),
                {storedKey(key), name, value(phoneNumberKey), 0, version, value(androidVersionKey),
                 value(veldraVersionKey), value(softwareNumberKey)});
        } else if (!version.isEmpty()) {
            ok = db.executeUpdate(
                QStringLiteral("UPDATE wqdevicestable SET DeviceName = ?,PhoneNumber = ?,Version = ?,AndroidVersion = "
                               "?,ZeltoVeldraVersion = ?,SoftwareNumber = ? WHERE SerialNumber = ?"),
                {name, value(phoneNumberKey), version, value(androidVersionKey), value(veldraVersionKey),
                 value(softwareNumberKey), storedKey(key)});
        } else {
            ok = db.executeUpdate(
                QStringLiteral("UPDATE wqdevicestable SET DeviceName = ?,PhoneNumber = ?,AndroidVersion = "
                               "?,ZeltoVeldraVersion = ?,SoftwareNumber = ? WHERE SerialNumber = ?"),
                {name, value(phoneNumberKey), value(androidVersionKey), value(veldraVersionKey),
                 value(softwareNumberKey), storedKey(key)});
        }
        if (!ok)
            PCLogControl::outputLog("wqdevices.db add device failed:%s", qPrintable(db.lastErrorMessage()));
    });
    return ok;
}

bool WQDeviceManager::deleteWQDevice(const QString& key, bool deleteDownload)
{
    bool ok = false;
    d->inQueue([&](VLDatabase& db) {
        ok = db.executeUpdate(QStringLiteral("DELETE FROM wqdevicestable WHERE SerialNumber = ?"), {storedKey(key)});
    });
    if (!ok)
        return false;
    if (deleteDownload)
        FOTAClient::sharedFOTAClient()->getDownloadManager()->deleteDownloadRomForDevice(key, false);
    const std::scoped_lock lock(d->monitor);
    // The phone's check-in values (IMEI, SID) go from the file too, not at
    // some later save.
    if (d->deviceCheckinDatas.remove(storedKey(key)) > 0)
        d->writeCheckinFile();
    return true;
}

void WQDeviceManager::setStatus(int status, const QString& forDevice)
{
    int stored = status;
    const bool update = FOTAClient::sharedFOTAClient()->isUpdateMode();
    if (!update && status >= 20 && status <= 24)
        stored = status + 10;
    else if (update && status >= 30 && status <= 34)
        stored = status - 10;
    PCLogControl::outputLog("setStatus:serialNumber:%s,iStatusTmp:%d,status:%d", logged(forDevice).constData(),
                            stored, status);
    bool ok = false;
    d->inQueue([&](VLDatabase& db) {
        ok = db.executeUpdate(QStringLiteral("UPDATE wqdevicestable SET Status = ? WHERE SerialNumber = ?"),
                              {stored, storedKey(forDevice)});
    });
    if (ok)
        postNotification(QVariantList{forDevice, stored});
}

int WQDeviceManager::getStatusForDevice(const QString& key)
{
    int status = 0;
    d->inQueue([&](VLDatabase& db) {
        auto rows =
            db.executeQuery(QStringLiteral("select Status FROM wqdevicestable WHERE SerialNumber = ?"), {storedKey(key)});
        if (rows && rows->next())
            status = rows->intForColumnIndex(0);
    });
    return status;
}

void WQDeviceManager::setNewVersion(const QString& version, const QString& forDevice)
{
    d->inQueue([&](VLDatabase& db) {
        db.executeUpdate(QStringLiteral("UPDATE wqdevicestable SET AvailableVersion = ? WHERE SerialNumber = ?"),
                         {version, storedKey(forDevice)});
    });
}

void WQDeviceManager::set2Version(const QString& version, const QString& forDevice)
{
    d->inQueue([&](VLDatabase& db) {
        db.executeUpdate(
            QStringLiteral("UPDATE wqdevicestable SET AvailableVersion = ?, Version = ? WHERE SerialNumber = ?"),
            {version, version, storedKey(forDevice)});
    });
}

QString WQDeviceManager::getPidBySerialNumber(const QString& key)
{
    QString pid;
    d->inQueue([&](VLDatabase& db) {
        auto rows =
            db.executeQuery(QStringLiteral("SELECT Pid FROM wqdeviceexttable where SerialNumber = ?"), {storedKey(key)});
        if (rows && rows->next())
            pid = rows->stringForColumnIndex(0);
    });
    return pid;
}

bool WQDeviceManager::saveCheckInData(const WSZeltoCheckInPtr& data, const QString& forDevice)
{
    if (!data)
        return false;
    QVariantList values{data->bitmap_1()};
    for (const WSZeltoCheckIn::Field field : checkInFields) {
        const QString text = WSText::get(data->valueAt(field));
        if (text.isNull())
            break;
        values.append(text);
    }
    const std::scoped_lock lock(d->monitor);
    d->deviceCheckinDatas.insert(storedKey(forDevice), values);
    return d->writeCheckinFile();
}

WSZeltoCheckInPtr WQDeviceManager::restoreCheckInDataForDevice(const QString& key)
{
    const std::scoped_lock lock(d->monitor);
    const auto entry = d->deviceCheckinDatas.constFind(storedKey(key));
    if (entry == d->deviceCheckinDatas.cend())
        return {};
    const QVariantList values = entry.value().toList();
    if (values.size() < checkInListSize) {
        d->deviceCheckinDatas.remove(storedKey(key));
        return {};
    }
    auto checkIn = std::make_shared<WSZeltoCheckIn>();
    checkIn->setBitmap_1(values.at(0).toUInt());
    for (int i = 0; i < int(std::size(checkInFields)); ++i)
        checkIn->setValueAt(checkInFields[i], WSText::make(values.at(i + 1).toString()));
    return checkIn;
}

PCDevicePtr WQDeviceManager::getPCDevice(const QString& key) const
{
    const std::scoped_lock lock(d->stateLock);
    return d->pcDeviceList.value(key);
}

void WQDeviceManager::postNotification(const QVariantList& object)
{
    OBLNotification notification =
        OBLNotification::make(QString::fromLatin1(FOTA_StatusChanged_Notification), object);
    if (OBLMainThread::isMainThread())
        OBLNotificationCenter::defaultCenter()->post(notification);
    else
        OBLNotificationCenter::defaultCenter()->postOnMainThread(std::move(notification), false);
}

QVariantMap WQDeviceManager::getSupportWQPhoneList()
{
    QVariantMap support;
    QVariantMap catalogue = PCDeviceXml::sharedPCDeviceXml()->initDeviceXml();
    catalogue.remove(QStringLiteral("Version"));
    catalogue.remove(QStringLiteral("HideUMSVolumes"));
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
        bool number = false;
        const quint64 pid = it.key().toULongLong(&number);
        if (!number)
            continue;
        if (pid == 0) {
            support.insert(it.key(), it.value());
            continue;
        }
        const QVariantMap model = it.value().toMap().value(QStringLiteral("model")).toMap();
        support.insert(it.key(), model.value(QStringLiteral("supportFOTA")).toString() == QLatin1String("1")
                                     ? QStringLiteral("1")
                                     : QStringLiteral("0"));
    }
    return support;
}

// --- the connected phone -------------------------------------------------------

QVariantMap WQDeviceManager::getHomeInfo() const
{
    const std::scoped_lock lock(d->stateLock);
    return d->deviceHomeInfo.value_or(QVariantMap());
}

QVariantMap WQDeviceManager::getIsFirstShow() const
{
    const std::scoped_lock lock(d->stateLock);
    return d->firstShowInfo.value_or(QVariantMap());
}

QString WQDeviceManager::currentSerialNumber() const
{
    const std::scoped_lock lock(d->stateLock);
    return d->currentSerialNumber;
}

void WQDeviceManager::setCurrentSerialNumber(const QString& key)
{
    const std::scoped_lock lock(d->stateLock);
    d->currentSerialNumber = key;
}

QString WQDeviceManager::currentMid() const
{
    const std::scoped_lock lock(d->stateLock);
    return d->currentMid;
}

QString WQDeviceManager::currentCid() const
{
    const std::scoped_lock lock(d->stateLock);
    return d->currentCid;
}

QString WQDeviceManager::currentBootloader() const
{
    const std::scoped_lock lock(d->stateLock);
    return d->currentBootloader;
}

void WQDeviceManager::setPCDevice(const QString& key, const PCDevicePtr& device)
{
    const std::scoped_lock lock(d->stateLock);
    d->pcDeviceList.insert(key, device);
}

QVariantMap WQDeviceManager::supportFOTAList() const
{
    return d->supportFOTAList;
}

bool WQDeviceManager::getIsRuv()
{
    return s_isRuv.load();
}

// --- identification and detection ----------------------------------------------

bool WQDeviceManager::answers(Method) const
{
    return true;
}

void WQDeviceManager::setHomeInfo(const QVariantMap& homeInfo)
{
    const std::scoped_lock lock(d->stateLock);
    d->deviceHomeInfo = homeInfo;
}

void WQDeviceManager::setOsModeType(bool isCommonOs, const QString& serialNumber, qint32 pid)
{
    // On the scanner's thread: nothing may leave it.
    try {
        modeOfPhone(isCommonOs, serialNumber, pid);
    } catch (const std::exception& e) {
        PCLogControl::outputLog("wqphone:setOsModeType failed:%s", e.what());
    } catch (...) {
        PCLogControl::outputLog("wqphone:setOsModeType failed");
    }
}

void WQDeviceManager::modeOfPhone(bool isCommonOs, const QString& serialNumber, qint32 pid)
{
    if (!isCommonOs && pid != FastbootPid)
        return;
    PCLogControl::outputLog("wqphone:%s,pid:%d,isos:%s", yesNo(isCommonOs), pid, yesNo(getOsModeType() == ModeNormal));
    if (pid == 0 || (!isCommonOs && serialNumber.isEmpty())) {
        PCLogControl::outputLog("wqphone:%s", "modeType is none");
        setOsModeType(int(ModeNone));
        m_isWqPhone.store(false);
        return;
    }
    if (isCommonOs) {
        setOsModeType(int(ModeNormal));
        return;
    }
    QStringList lines;
    bool answered = false;
    for (int attempt = 0; attempt < bootModeTries && !answered; ++attempt) {
        answered = runCommand(QStringLiteral("fastboot"), {QStringLiteral("getvar"), QStringLiteral("boot-mode")},
                              bootModeTimeout, &lines);
        if (!answered && attempt + 1 < bootModeTries)
            PCLogControl::outputLog("wqphone:pid:%d", pid);
    }
    if (!answered) {
        PCLogControl::outputLog("wqphone:%s", "fastboot command is not finished");
        setOsModeType(int(ModeNone));
        m_isWqPhone.store(false);
        return;
    }
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("TUD"))) {
            setOsModeType(int(ModeTud));
            return;
        }
        if (line.contains(QLatin1String("FASTBOOT"))) {
            setOsModeType(int(ModeFastboot));
            return;
        }
    }
}

void WQDeviceManager::firstShowWq(const QString& serialNumber, qint32 pid, bool isCommonOs)
{
    try {
        m_isDetectOK.store(false);
        {
            const std::scoped_lock lock(d->stateLock);
            if (!d->firstShowInfo)
                d->firstShowInfo = QVariantMap();
        }
        if (!isCommonOs) {
            const QVariantMap row = getDevice(serialNumber);
            if (row.isEmpty()) {
                const std::scoped_lock lock(d->stateLock);
                d->firstShowInfo.reset();
                return;
            }
            const QString mid = getPropertyByFastbootCommand(serialNumber, QStringLiteral("mid"));
            const QString cid = getPropertyByFastbootCommand(serialNumber, QStringLiteral("cid"));
            const bool carrier = !mid.contains(QLatin1String("error")) && !cid.contains(QLatin1String("error")) &&
                                 isWQPhone(ModeTud, pid, mid, cid);
            const std::scoped_lock lock(d->stateLock);
            QVariantMap& info = *d->firstShowInfo;
            if (row.contains(deviceNameKey))
                info.insert(QStringLiteral("DeviceModel"), Basilo::encodeString(row.value(deviceNameKey).toString()));
            info.insert(serialNumberKey, serialNumber);
            info.insert(wqPhoneKey, carrier ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        } else {
            // The scanner never asks this for a phone in its normal system;
            // the decision is made and the first-show information kept.
            QString mid;
            QString cid;
            normalModeIds(&mid, &cid);
            isWQPhone(ModeNormal, pid, mid, cid);
        }
        if (WQDeviceDelegate* delegate = wqDeviceDelegate())
            delegate->firstShowWq(getIsFirstShow());
        m_isDetectOK.store(true);
        PCLogControl::outputLog("wqphone:firstShowWq:isDetectOK:%d", int(m_isDetectOK.load()));
    } catch (const std::exception& e) {
        PCLogControl::outputLog("wqphone:firstShowWq failed:%s", e.what());
    } catch (...) {
        PCLogControl::outputLog("wqphone:firstShowWq failed");
    }
}

void WQDeviceManager::deviceDetected(const PCDevicePtr& device)
{
    quint64 generation = 0;
    {
        const std::scoped_lock lock(d->stateLock);
        generation = d->generation;
    }
    {
        const std::scoped_lock lock(d->arrivalLock);
        if (d->stopping)
            return;
        d->arrivals.emplace_back(generation, device);
    }
    d->arrivalWake.notify_all();
}

void WQDeviceManager::deviceVanished(const PCDevicePtr&)
{
    PCLogControl::outputLog("wqphone:fota device vanished !");
    {
        // Arrivals queued before the phone went are of that phone.
        const std::scoped_lock lock(d->arrivalLock);
        d->arrivals.clear();
    }
    {
        const std::scoped_lock lock(d->stateLock);
        ++d->generation;
        d->deviceHomeInfo.reset();
        d->firstShowInfo.reset();
        d->pcDeviceList.clear();
        d->currentSerialNumber.clear();
        setOsModeType(int(ModeNone));
        setCurrentPid(0);
        PCLogControl::outputLog("wqphone:deviceVanished:isDetectOK:%d", int(m_isDetectOK.load()));
        // Queued under the lock, so that an arrival's plugged notice queued
        // before it reaches the facade before this one.
        if (!OBLMainThread::isMainThread())
            onMainThread([this] { fotaDeviceUnPlugged(); });
    }
    if (OBLMainThread::isMainThread())
        fotaDeviceUnPlugged();
    m_isDetectOK.store(false);
}

void WQDeviceManager::wifiDeviceDetected(const PCDevicePtr&)
{
    const QVariantMap homeInfo = getHomeInfo();
    onMainThread([this, homeInfo] { fotaDevicePlugged(homeInfo); });
}

void WQDeviceManager::wifiDeviceVanished(const PCDevicePtr& device)
{
    deviceVanished(device);
}

void WQDeviceManager::waitForArrivals()
{
    std::unique_lock lock(d->arrivalLock);
    d->arrivalIdle.wait(lock, [this] { return d->arrivals.empty() && !d->arrivalRunning; });
}

void WQDeviceManager::onMainThread(std::function<void()> work)
{
    d->hops.onMainThread(std::move(work));
}

void WQDeviceManager::fotaDevicePlugged(const QVariantMap& homeInfo)
{
    if (WQDeviceDelegate* delegate = wqDeviceDelegate())
        delegate->devicePlugged(homeInfo);
}

void WQDeviceManager::fotaDeviceUnPlugged()
{
    if (WQDeviceDelegate* delegate = wqDeviceDelegate())
        delegate->deviceUnPlugged();
}

void WQDeviceManager::deviceDetectedThread(quint64 generation, const PCDevicePtr& device)
{
    PCLogControl::outputLog("wqphone:fota device detected !");
    if (!device || !d->isCurrent(generation))
        return;
    const int mode = getOsModeType();
    if (mode == ModeNormal) {
        s_isRuv.store(device->deviceIsRuv());
        m_isAcmDevice.store(device->deviceIsAcm());
    } else {
        s_isRuv.store(false);
        m_isAcmDevice.store(false);
    }
    const QString key = serialOf(device);
    const qint32 pid = qint32(device->pid());
    {
        const std::scoped_lock lock(d->stateLock);
        if (d->generation != generation)
            return;
        if (pid != FastbootPid)
            d->pcDeviceList.insert(key, device);
        d->currentSerialNumber = key;
        setCurrentPid(pid);
        if (!d->deviceHomeInfo)
            d->deviceHomeInfo = QVariantMap();
        d->deviceHomeInfo->insert(serialNumberKey, key);
    }
    QVariantMap info{{serialNumberKey, key}};
    const auto fotaManager = FOTAManager::sharedFOTAManager();
    const auto statusAllowsCheckIn = [](int status) { return status != 3 && status != 22 && status != 32; };

    if (mode == ModeNormal) {
        const int statusBefore = getStatusForDevice(key);
        const auto shared = PCDeviceInfo::sharedPCDeviceInfo();
        auto* dcDevice = dynamic_cast<DCDevice*>(device.get());
        OBLError error;

        std::shared_ptr<WSRootDeviceInfo> root = shared->rootDeviceInfo();
        if (!root && dcDevice)
            root = RUDURDiverseServiceGetRootDeviceInfo(*dcDevice, serviceTimeout, &error);
        if (!root) {
            PCLogControl::outputLog("wqphone:Get Platfrom Info Error:%s", qPrintable(error.localizedDescription()));
            return;
        }
        PCLogControl::outputLog("wqphone:Fota Device Name : %s", qPrintable(root->modelName()));
        if (!root->modelName().isEmpty())
            info.insert(deviceNameKey, root->modelName());
        else if (!shared->deviceName().isNull())
            info.insert(deviceNameKey, shared->deviceName());
        if (!root->ZeltoVeldraVersion().isNull())
            info.insert(veldraVersionKey, root->ZeltoVeldraVersion());

        std::shared_ptr<WSZeltoPlatformInfo> zelto = shared->zeltoPlatformInfo();
        if (!zelto && dcDevice)
            zelto = RUDURPlatformServiceGetZeltoPlatformInfo(*dcDevice, serviceTimeout, &error);
        if (!zelto) {
            PCLogControl::outputLog("wqphone:Get Zelto Platfrom Info Error:%s",
                                    qPrintable(error.localizedDescription()));
            return;
        }
        PCLogControl::outputLog("wqphone:SIM Phone Number : %s",
                                qPrintable(FOTAServiceSettings::masked(zelto->PhoneNumber())));
        info.insert(phoneNumberKey, phoneNumberOf(zelto->PhoneNumber()));
        info.insert(softwareNumberKey, zelto->SoftwareNumber().isNull() ? QString() : zelto->SoftwareNumber());

        if (isAcmDevice()) {
            if (const WSZeltoCheckInPtr checkIn = shared->checkInData()) {
                const std::scoped_lock lock(d->stateLock);
                if (d->generation != generation)
                    return;
                d->currentCid = checkIn->CheckIn_cid();
                d->currentMid = checkIn->CheckIn_mid();
                PCLogControl::outputLog("currentCid:%s", qPrintable(d->currentCid));
                PCLogControl::outputLog("currentMid:%s", qPrintable(d->currentMid));
            }
        }

        std::shared_ptr<WSPSPlatformInfo> platform = shared->platformInfo();
        if (!platform && dcDevice)
            platform = RUDURPlatformServiceGetPlatformInfo(*dcDevice, serviceTimeout, &error);
        if (!platform) {
            PCLogControl::outputLog("wqphone:Get Platfrom Info Error:%s", qPrintable(error.localizedDescription()));
            return;
        }
        PCLogControl::outputLog("wqphone:Rom Version : %s", qPrintable(platform->android_os_Build_VERSION_RELEASE()));
        if (!platform->android_os_Build_VERSION_RELEASE().isNull())
            info.insert(androidVersionKey, platform->android_os_Build_VERSION_RELEASE());
        info.insert(deviceKey, QVariant::fromValue(device));

        getIsWqPhone(pid, key);
        info.insert(wqPhoneKey, isWqPhone() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        if (!d->isCurrent(generation))
            return;
        addWQDevice(info, device);

        const int status = getStatusForDevice(key);
        PCLogControl::outputLog("wqphone:currentStatus(%d)", status);
        if (isWqPhone() && statusAllowsCheckIn(status) && d->isCurrent(generation)) {
            if (fotaManager->isWorking()) {
                fotaManager->startDirectly(key, FOTAManager::StepCheckIn, nullptr, false);
            } else {
                fotaManager->resetTask(key, {}, nullptr);
                fotaManager->addSession(key, FOTAManager::StepCheckIn);
                fotaManager->start();
            }
            if (statusBefore == 0) {
                ++m_firstCheckinReports;
                FOTAClient::sharedFOTAClient()->getReportManager()->reportProcess(
                    key, true, QStringLiteral("FIRST_SUCCESS_CHECKIN"), 0);
            }
        }
        info.insert(statusKey, QString::number(status));
    } else {
        getIsWqPhone(pid, key);
        const int status = getStatusForDevice(key);
        PCLogControl::outputLog("wqphone:currentStatus(%d)", status);
        if (isWqPhone() && statusAllowsCheckIn(status) && !fotaManager->isWorking() && d->isCurrent(generation)) {
            fotaManager->resetTask(key, {}, nullptr);
            fotaManager->addSession(key, FOTAManager::StepCheckIn);
            fotaManager->start();
        }
        const QVariantMap row = getDevice(key);
        if (row.isEmpty()) {
            const std::scoped_lock lock(d->stateLock);
            if (d->generation == generation)
                d->deviceHomeInfo.reset();
            return;
        }
        if (row.contains(deviceNameKey))
            info.insert(deviceNameKey, Basilo::encodeString(row.value(deviceNameKey).toString()));
        for (const QString& column :
             {veldraVersionKey, phoneNumberKey, softwareNumberKey, versionKey, androidVersionKey}) {
            if (row.contains(column))
                info.insert(column, row.value(column).toString());
        }
        if (row.contains(statusKey))
            info.insert(statusKey, row.value(statusKey).toString());
        info.insert(wqPhoneKey, isWqPhone() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }

    const std::scoped_lock lock(d->stateLock);
    if (d->generation != generation)
        return;
    d->deviceHomeInfo = info;
    m_isDetectOK.store(true);
    if (getOsModeType() != ModeNone) {
        PCLogControl::outputLog("wqphone:FotaDevicemgr: fotaDevicePlugged");
        onMainThread([this, info] { fotaDevicePlugged(info); });
    } else {
        PCLogControl::outputLog("no device , don't execute fotaDevicePlugged: method");
    }
}

void WQDeviceManager::normalModeIds(QString* mid, QString* cid)
{
    if (isAcmDevice()) {
        *mid = currentMid();
        *cid = currentCid();
    } else {
        *mid = getPropertyByAdbCommand(currentSerialNumber(), QStringLiteral("ro.mid"));
        *cid = getPropertyByAdbCommand(currentSerialNumber(), QStringLiteral("ro.cid"));
    }
}

void WQDeviceManager::getIsWqPhone(qint32 pid, const QString& serialNumber)
{
    PCLogControl::outputLog("wqphone:pid:%d,sn:%s", pid, logged(serialNumber).constData());
    const int mode = getOsModeType();
    if (mode == ModeNone) {
        PCLogControl::outputLog("wqphone:%s", "modeType is none,so isWqpHONE = NO");
        m_isWqPhone.store(false);
        return;
    }
    QString mid;
    QString cid;
    if (mode == ModeNormal) {
        normalModeIds(&mid, &cid);
    } else {
        mid = getPropertyByFastbootCommand(serialNumber, QStringLiteral("mid"));
        cid = getPropertyByFastbootCommand(serialNumber, QStringLiteral("cid"));
    }
    PCLogControl::outputLog("wqphone:mid:%s,cid:%s", qPrintable(mid), qPrintable(cid));
    if (mid.contains(QLatin1String("error")) || cid.contains(QLatin1String("error"))) {
        m_isWqPhone.store(false);
        return;
    }
    m_isWqPhone.store(isWQPhone(mode, pid, mid, cid));
    if (mode != ModeNormal)
        return;
    d->inQueue([&](VLDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT Pid FROM wqdeviceexttable where SerialNumber = ?"),
                                    {storedKey(serialNumber)});
        if (rows && rows->next())
            return;
        rows.reset();
        db.executeUpdate(QStringLiteral("INSERT INTO wqdeviceexttable (SerialNumber,Pid,Mid,Cid)Values(?,?,?,?)"),
                         {storedKey(serialNumber), QString::number(pid), mid, cid});
    });
}

bool WQDeviceManager::isWQPhone(int decisionMode, qint32 pid, const QString& mid, const QString& cid)
{
    PCLogControl::outputLog("wqphone:Check WQ Phone,Mid:%s,Cid:%s", qPrintable(mid), qPrintable(cid));
    if (mid.isNull() || cid.isNull())
        return false;
    const QString pidKey = PCDeviceXml::keyForProductID(quint64(quint32(pid)));
    if (!d->supportFOTAList.contains(pidKey))
        return false;
    if (decisionMode == ModeNormal && d->supportFOTAList.value(pidKey).toString() == QLatin1String("0"))
        return false;
    const QVariantMap fota = d->supportFOTAList.value(QStringLiteral("0")).toMap();
    return fota.value(QStringLiteral("mid")).toString().contains(mid) &&
           fota.value(QStringLiteral("cid")).toString().contains(cid);
}

WSZeltoCheckInPtr WQDeviceManager::getCheckinDataForDevice(const QString& key, bool /*upgrade*/)
{
    if (key.isNull())
        return {};
    const int mode = getOsModeType();
    const bool connected = key == currentSerialNumber();
    if (mode == ModeNormal && connected) {
        const PCDevicePtr device = getPCDevice(key);
        if (!device)
            return {};
        WSZeltoCheckInPtr checkIn = PCDeviceInfo::sharedPCDeviceInfo()->checkInData();
        if (!checkIn) {
            auto* dcDevice = dynamic_cast<DCDevice*>(device.get());
            if (!dcDevice)
                return {};
            OBLError error;
            checkIn = RUDURDiverseServiceGetZeltoCheckInData(*dcDevice, serviceTimeout, &error);
            if (!checkIn)
                return {};
        }
        saveCheckInData(checkIn, key);
        return checkIn;
    }
    if ((mode == ModeTud || mode == ModeFastboot) && connected) {
        auto checkIn = std::make_shared<WSZeltoCheckIn>();
        checkIn->setCheckIn_build_serialno(key);
        checkIn->setCheckIn_build_firmware_version(getPropertyByFastbootCommand(key, QStringLiteral("version-main")));
        checkIn->setCheckIn_build_bootloader(
            getPropertyByFastbootCommand(key, QStringLiteral("version-bootloader")));
        checkIn->setCheckIn_cid(getPropertyByFastbootCommand(key, QStringLiteral("cid")));
        checkIn->setCheckIn_mid(getMIDForDevice(key));
        checkIn->setIMEI(getPropertyByFastbootCommand(key, QStringLiteral("imei")));
        checkIn->setCheckIn_client_version(QStringLiteral("P2.0.1(OBL)"));
        QString name;
        d->inQueue([&](VLDatabase& db) {
            auto rows = db.executeQuery(QStringLiteral("SELECT DeviceName FROM wqdevicestable WHERE SerialNumber = ?"),
                                        {storedKey(key)});
            if (rows && rows->next() && !rows->columnIsNull(0))
                name = Basilo::encodeString(textKey(rows->stringForColumnIndex(0)));
        });
        if (!name.isNull())
            checkIn->setModel_number(name);
        return checkIn;
    }
    return restoreCheckInDataForDevice(key);
}

bool WQDeviceManager::runCommand(const QString& tool, const QStringList& params, int timeoutSeconds,
                                 QStringList* lines)
{
    FlashRomManager* runner = FOTAClient::sharedFOTAClient()->getFlashManager();
    // The runner keeps the last command's output: this command's lines are
    // read before another command can run.
    const std::scoped_lock lock(FlashRomManager::commandLock());
    if (runner->executeCommand(tool, params, timeoutSeconds) != FlashRomManager::RunFinished)
        return false;
    *lines = runner->getCommandResults();
    // adb says on the same pipe when it starts its server first ("* daemon
    // not running; starting now at ...", "* daemon started successfully"):
    // those lines are no answer of the phone's.
    if (tool == QLatin1String("adb"))
        lines->removeIf([](const QString& line) { return line.startsWith(QLatin1String("* daemon")); });
    return true;
}

QString WQDeviceManager::getPropertyByFastbootCommand(const QString& /*serialNumber*/, const QString& property)
{
    QStringList lines;
    if (!runCommand(QStringLiteral("fastboot"), {QStringLiteral("getvar"), property}, commandTimeout, &lines))
        return {};
    for (const QString& line : lines) {
        if (line.contains(property))
            return line.mid(property.size() + 2);
    }
    return {};
}

QString WQDeviceManager::getPropertyByAdbCommand(const QString& /*serialNumber*/, const QString& property)
{
    QStringList lines;
    if (!runCommand(QStringLiteral("adb"), {QStringLiteral("shell"), QStringLiteral("getprop"), property},
                    commandTimeout, &lines))
        return {};
    if (lines.isEmpty())
        return {};
    return trimmedLine(lines.first());
}

QString WQDeviceManager::adbIdentity(const QStringList& properties)
{
    for (int i = 0; i < properties.size(); ++i) {
        QStringList lines;
        if (!runCommand(QStringLiteral("adb"), {QStringLiteral("shell"), QStringLiteral("getprop"), properties.at(i)},
                        commandTimeout, &lines))
            return {};
        for (const QString& line : lines) {
            if (line != QLatin1String("\r") && !line.isEmpty())
                return trimmedLine(line);
        }
    }
    return {};
}

QString WQDeviceManager::fastbootIdentity(const QString& property, int from)
{
    QStringList lines;
    if (!runCommand(QStringLiteral("fastboot"), {QStringLiteral("getvar"), property}, commandTimeout, &lines))
        return {};
    for (const QString& line : lines) {
        if (line.contains(property))
            return trimmedLine(line.mid(from));
    }
    return {};
}

QString WQDeviceManager::getMIDForDevice(const QString& key)
{
    const int mode = getOsModeType();
    if (mode == ModeNone || key.isNull())
        return {};
    if (mode != ModeNormal)
        return fastbootIdentity(QStringLiteral("mid"), 4);
    if (isAcmDevice())
        return currentMid();
    return adbIdentity({QStringLiteral("ro.boot.mid"), QStringLiteral("ro.mid")});
}

QString WQDeviceManager::getCIDForDevice(const QString& key)
{
    const int mode = getOsModeType();
    if (mode == ModeNone || key.isNull())
        return {};
    if (mode != ModeNormal)
        return fastbootIdentity(QStringLiteral("cid"), 4);
    if (isAcmDevice())
        return currentCid();
    return adbIdentity({QStringLiteral("ro.boot.cid"), QStringLiteral("ro.cid")});
}

QString WQDeviceManager::getBootloaderVersionForDevice(const QString& key)
{
    const int mode = getOsModeType();
    if (mode == ModeNone || key.isNull())
        return {};
    if (mode != ModeNormal) {
        const QString name = QStringLiteral("version-bootloader");
        QStringList lines;
        if (!runCommand(QStringLiteral("fastboot"), {QStringLiteral("getvar"), name}, commandTimeout, &lines))
            return {};
        for (const QString& line : lines) {
            const qsizetype at = line.indexOf(name + QLatin1Char(':'));
            if (at >= 0)
                return trimmedLine(line.mid(at + name.size() + 1));
        }
        return {};
    }
    if (isAcmDevice())
        return currentBootloader();
    return adbIdentity({QStringLiteral("ro.bootloader")});
}
