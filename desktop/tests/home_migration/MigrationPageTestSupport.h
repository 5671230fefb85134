#pragma once
// What the migration page tests share: iTunes backups written in-process
// (Info.plist and Manifest.plist through libplist, the manifest database in
// the form the migration tests' fixture script writes, an address book for
// the contacts), a folder phone listed with the device manager, the
// scripted presenter, recording folder monitors and library refresh, and
// the engine's reports sent from a worker thread.
//
// The shared backup reader keeps the backup folder it was first made with,
// so every case of the program writes its backups into one folder of the
// program's own, emptied before each case.
#include "DCDevice.h"
#include "DigestUtil.h"
#include "FolderDevice.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "PCSyncDevice.h"
#include "PCTransferDetailViewController.h"
#include "PropertyList.h"
#include "QVOBLTask.h"
#include "iPhoneMigrationManager.h"
#include "iPhoneMigrationManagerDelegate.h"
#include "iTunesDataReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// One iPhone backup as the reader lists it.
struct MigrationBackup
{
    QString folderName = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    QString deviceName = QStringLiteral("Ann iPhone");
    QString displayName = QStringLiteral("Ann iPhone");
    QDateTime date = QDateTime(QDate(2021, 3, 5), QTime(10, 15), Qt::UTC);
    int contacts = 0;
    int calls = 0;
    int photos = 0;
    int videos = 0;
    bool wallpaper = false;
    int applications = 0;
};

class MigrationBackupWriter
{
public:
    // The folder the shared reader reads, the same for every case.
    static QString root()
    {
        static QTemporaryDir folder;
        return folder.path();
    }

    static void clear()
    {
        QDir folder(root());
        for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            QDir(folder.filePath(name)).removeRecursively();
    }

    static bool write(const MigrationBackup& backup)
    {
        const QString folder = QDir(root()).filePath(backup.folderName);
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder))
            return false;
        const QVariantMap info{{QStringLiteral("Product Type"), QStringLiteral("iPhone6,1")},
                               {QStringLiteral("Unique Identifier"), backup.folderName.toUpper()},
                               {QStringLiteral("Serial Number"), QStringLiteral("SERIAL1")},
                               {QStringLiteral("Last Backup Date"), backup.date},
                               {QStringLiteral("Device Name"), backup.deviceName},
                               {QStringLiteral("Display Name"), backup.displayName}};
        QVariantMap applications;
        for (int i = 0; i < backup.applications; ++i)
            applications.insert(QStringLiteral("com.example.app%1").arg(i), QVariantMap{});
        const QVariantMap manifest{{QStringLiteral("IsEncrypted"), false},
                                   {QStringLiteral("Applications"), applications}};
        if (!PropertyList::write(folder + QStringLiteral("/Info.plist"), info)
            || !PropertyList::write(folder + QStringLiteral("/Manifest.plist"), manifest))
            return false;
        QByteArray mbdb("mbdb\x05\x00", 6);
        for (int i = 0; i < backup.photos; ++i)
            mbdb += record("MediaDomain", QStringLiteral("Media/DCIM/100APPLE/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        for (int i = 0; i < backup.videos; ++i)
            mbdb += record("MediaDomain", QStringLiteral("Media/DCIM/100APPLE/MOV_%1.MOV").arg(i, 4, 10, QLatin1Char('0')));
        if (backup.wallpaper)
            mbdb += record("HomeDomain", QStringLiteral("Library/SpringBoard/HomeBackgroundThumbnail.jpg"));
        if (backup.contacts > 0) {
            const QString path = QStringLiteral("Library/AddressBook/AddressBook.sqlitedb");
            mbdb += record("HomeDomain", path);
            if (!writeAddressBook(folder + u'/' + DigestUtil::sha1(QStringLiteral("HomeDomain-") + path), backup.contacts))
                return false;
        }
        if (backup.calls > 0) {
            const QString path = QStringLiteral("Library/CallHistory/call_history.db");
            mbdb += record("WirelessDomain", path);
            if (!writeTable(folder + u'/' + DigestUtil::sha1(QStringLiteral("WirelessDomain-") + path),
                            "create table call (ROWID integer primary key, address text)",
                            "insert into call (address) values ('555')", backup.calls))
                return false;
        }
        QFile file(folder + QStringLiteral("/Manifest.mbdb"));
        return file.open(QIODevice::WriteOnly) && file.write(mbdb) == mbdb.size();
    }

private:
    static QByteArray text(const QByteArray& bytes)
    {
        QByteArray out(2, '\0');
        qToBigEndian<quint16>(quint16(bytes.size()), out.data());
        return out + bytes;
    }
    template<class T>
    static QByteArray number(T value)
    {
        QByteArray out(sizeof(T), '\0');
        qToBigEndian<T>(value, out.data());
        return out;
    }
    // One file of the manifest: domain, path, no link, hash or key; a plain
    // file of mode 0644 without properties.
    static QByteArray record(const char* domain, const QString& path)
    {
        const QByteArray none("\xff\xff", 2);
        QByteArray out = text(domain) + text(path.toUtf8()) + none + none + none;
        out += number<quint16>(0100644);
        for (const qint32 value : {0, 0, 501, 501, 1300000000, 1300000000, 1300000000})
            out += number<qint32>(value);
        out += number<quint64>(0);
        out += number<quint8>(4) + number<quint8>(0);
        return out;
    }
    static bool writeAddressBook(const QString& path, int people)
    {
        return writeTable(path, "create table ABPerson (ROWID integer primary key, First text)",
                          "insert into ABPerson (First) values ('someone')", people);
    }
    // A database of one table and that many rows.
    static bool writeTable(const QString& path, const char* create, const char* insert, int rows)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
        bool written = sqlite3_exec(db, create, nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int i = 0; written && i < rows; ++i)
            written = sqlite3_exec(db, insert, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return written;
    }
};

// A task that holds the application task queue until released, cancelled
// or not.
class HeldTask : public QVOBLTask
{
public:
    explicit HeldTask(qint32 opType) : QVOBLTask(opType) {}
    void release()
    {
        const std::scoped_lock lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::atomic<bool> started{false};

protected:
    void main() override
    {
        started.store(true);
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_released; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
};

// The library's refresh, counted instead of run.
class CountingMediaOperation : public PCMediaOperation
{
public:
    bool refreshLibrary() override
    {
        ++refreshes;
        return true;
    }
    std::atomic<int> refreshes{0};
};

// A page's detail-view reports, written down.
struct DetailReports : PCTransferDetailViewControllerDeleagte
{
    void okDetail(PCTransferDetailViewController&) override { events << QStringLiteral("okDetail"); }
    void cancelDetail(PCTransferDetailViewController&) override { events << QStringLiteral("cancelDetail"); }
    void closeDetail(PCTransferDetailViewController&) override { events << QStringLiteral("closeDetail"); }
    void stopImpot_startTransfer(PCTransferDetailViewController&) override { events << QStringLiteral("start"); }
    void startImpot_finishedTransfer(PCTransferDetailViewController&) override { events << QStringLiteral("finished"); }
    void startBgGracenote() override { events << QStringLiteral("gracenote"); }
    QStringList events;
};

class MigrationPageTest : public OBLHomeTest
{
protected:
    static constexpr const char* phoneUUID = "MIGRATION-PHONE";

    void SetUp() override
    {
        OBLHomeTest::SetUp();
        QSettings().setValue(QString::fromLatin1(iTunesDataReader::kBackupFolderSetting), MigrationBackupWriter::root());
        ASSERT_EQ(iTunesDataReader::sharediTunesDataReader().backupFolder(), MigrationBackupWriter::root());
        MigrationBackupWriter::clear();
        presenter = OBLScriptedPresenter::install();
        QList<std::shared_ptr<PCMediaMonitorTask>> tasks;
        for (int i = 0; i < 3; ++i)
            tasks.append(std::make_shared<PCMediaMonitorTask>());
        monitorTasks = tasks;
        OBLSingleton<PCMediaMonitor>::replace(std::make_shared<PCMediaMonitor>(tasks));
        operations = std::make_shared<CountingMediaOperation>();
        OBLSingleton<PCMediaOperation>::replace(operations);
        // The phone is not asked whether it offers the applications step.
        iPhoneMigrationCategoryTable table;
        table.checkShowAppliaction = [this](DeviceIO&) { return applicationsOffered.load(); };
        iPhoneMigrationManager::sharediPhoneMigrationManager()->setCategoryTable(table);
        PCTransferDetailViewController::setMigrationStarter([this](bool overWrite) { starts << overWrite; });
    }
    void TearDown() override
    {
        PCTransferDetailViewController::setMigrationStarter({});
        settle();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        phone.reset();
        device.reset();
        settle();
        OBLHomeTest::TearDown();
    }

    void connectPhone(const QString& androidVersion = QStringLiteral("5.1"), const QString& storage = internalStorageKey)
    {
        const QString folder = QDir(homePath()).filePath(QStringLiteral("phone"));
        QDir().mkpath(folder);
        device = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
            {internalStorageKey, QStringLiteral("/storage/emulated/0"), folder, 1ULL << 30, 1ULL << 29}});
        device->setIdentity(QString::fromLatin1(phoneUUID), QStringLiteral("Zelto Z5"), QStringLiteral("Z5"));
        device->setDicBaseInfo({{QStringLiteral("AndroidVersion"), androidVersion}});
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QString::fromLatin1(phoneUUID));
        phone->setDeviceState(3);
        phone->setDeviceStorage(storage);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }

    // The user default of a category's box on this phone.
    static QString choiceKey(const char* suffix) { return QString::fromLatin1(phoneUUID) + QString::fromLatin1(suffix); }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
        }
    }
    template<class Done>
    static bool pumpUntil(Done done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The engine's reports, made on a worker thread in order, as the engine
    // makes them; waits for the worker, not for their handling.
    static void report(const std::function<void(iPhoneMigrationManagerDelegate&)>& reports)
    {
        iPhoneMigrationManagerDelegate* receiver = iPhoneMigrationManager::sharediPhoneMigrationManager()->delegate();
        ASSERT_TRUE(receiver);
        std::thread worker([&] { reports(*receiver); });
        worker.join();
    }

    // Boxes shown so far under a window key.
    QStringList boxTexts(const QString& key) const
    {
        QStringList texts;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox && request.key == key)
                texts << request.text;
        }
        return texts;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<CountingMediaOperation> operations;
    QList<std::shared_ptr<PCMediaMonitorTask>> monitorTasks;
    std::shared_ptr<FolderDevice> device;
    PCSyncDevicePtr phone;
    std::atomic<bool> applicationsOffered{false};
    QList<bool> starts;
};
