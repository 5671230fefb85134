// The contacts category of a whole synchronisation on the emulated phone,
// through the real bundles: Pimora, Phonio and a contacts plug-in over a
// folder of JSON files, loaded from a plug-ins folder built for the tests;
// the phone's contacts are tervane-host's. A first run pairs what both
// sides have by content; then changes on both sides cross; a large
// deletion that the user declines changes nothing; a phone that stops in
// the middle of a pass fails the category, and the next run converges.
//
// One case: the bundle's manager is the process's, and its state folder
// the first run's home. The program runs under umockdev-wrapper (CTest
// starts it so); run alone, the case is skipped.
#include "../EventMakingStop.h"
#include "EmulatedPhoneSync.h"
#include "pim_plugin/TestCardoraShared.h"

#include "DCDevice.h"
#include "DCLogCapture.h"
#include "DeviceConnector.h"
#include "DeviceMgrTestSupport.h"
#include "DeviceSyncTestSupport.h"
#include "FolderVolumeService.h"
#include "FrontedDeviceMgr.h"
#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "PCDeviceOperation.h"
#include "PCPIMOperation.h"
#include "RUDURContactsService.h"
#include "USBScanner.h"
#include "UdevPhoneRoad.h"
#include "WSCollectionOfPSRawContactMetaData.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <csignal>
#include <dlfcn.h>

using namespace synce2e;
using namespace plugtest;

namespace {

const QString kAccountName = QStringLiteral("vorl");
const QString kAccountType = QStringLiteral("com.zelto.android.vorl");
const QString kPlugIns = QStringLiteral(ORBILO_SYNC_E2E_PLUGINS_DIR);

// ---- stopping the phone from the plug-in's worker ---------------------------

// The phone whose sync service stops at the chosen read of a pass: its
// packages file, and the service's process.
std::atomic<const char*> packagesOfPhone{nullptr};
std::atomic<pid_t> hostToStop{0};
std::atomic<int> stopAtRead{0};

// The phone program's state letter ("R", "S", "Z"...); empty once it is gone.
QByteArray processState(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 ? QByteArray() : line.mid(close + 2, 1);
}

// Stops the phone's sync service at the chosen read, with its package gone
// so that no repair can start it again, and returns once the service has
// ended: every later call of the pass finds no service.
void stopPhoneAtRead(int reads)
{
    if (reads != stopAtRead.load())
        return;
    const char* const packages = packagesOfPhone.exchange(nullptr);
    const pid_t pid = hostToStop.exchange(0);
    if (!packages || pid <= 0)
        return;
    QFile::resize(QString::fromLocal8Bit(packages), 0);
    ::kill(pid, SIGKILL);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
        const QByteArray state = processState(pid);
        if (state.isEmpty() || state == "Z")
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The tervane-host serving the phone socket: the one whose arguments name it.
pid_t phoneHostOf(const std::string& socket)
{
    const QByteArray wanted = QByteArray("--socket") + '\0' + QByteArray::fromStdString(socket) + '\0';
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        processes.next();
        bool number = false;
        const pid_t pid = processes.fileName().toInt(&number);
        if (!number)
            continue;
        QFile command(processes.filePath() + QStringLiteral("/cmdline"));
        if (!command.open(QIODevice::ReadOnly))
            continue;
        const QByteArray arguments = command.readAll() + '\0';
        if (arguments.contains("tervane-host") && arguments.contains(wanted))
            return pid;
    }
    return 0;
}

class desktopPimOnEmulatedPhone : public udevplugtest::UdevPhoneRoadTest
{
protected:
    void SetUp() override
    {
        UdevPhoneRoadTest::SetUp();
        if (IsSkipped())
            return;
        presenter = OBLScriptedPresenter::install();
        volumes = std::make_shared<FolderVolumeService>();
        VolumeService::setShared(volumes);
        root = QString::fromStdString(phoneRoot("phone"));
        ASSERT_TRUE(preparePhoneRoot(root, PhoneContents{{}, {}, {}}));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            setHook(nullptr);
            packagesOfPhone = nullptr;
            if (operation)
                operation->setDelegate(phone.get());
            operation.reset();
            if (mgr) {
                mgr->stopDeviceMonitoring(true);
                mgr->setDeviceDelegate(nullptr);
                mgr->setFilesDelegate(nullptr);
                mgr->setMediaDelegate(nullptr);
            }
            phone.reset();
            device.reset();
            PCPIMOperation::sharedPCPIMOperation()->setPlugInsFolder(QString());
            VolumeService::setShared(nullptr);
        }
        stopEventMaking();
        UdevPhoneRoadTest::TearDown();
    }

    void plugAndMount()
    {
        mgr = std::make_shared<FrontedDeviceMgr>(root, volumes);
        OBLSingleton<PCDeviceMgr>::replace(mgr);
        mgr->setDeviceDelegate(&recorder);
        mgr->setFilesDelegate(&recorder);
        mgr->setMediaDelegate(&recorder);
        ASSERT_TRUE(adb->plug("SER1", root.toStdString(), socket));
        mgr->startDeivceMonitoring();
        ASSERT_TRUE(eventually([&] { return mgr->deviceConnector().usbScanner().monitorInitialized(); }));
        plug(QStringLiteral("1.4"), UmsPhone, QStringLiteral("SER1"));
        ASSERT_TRUE(pumpFor([&] { return recorder.events().filter("deviceMounted(").size() == 1; }))
            << qPrintable(recorder.events().join('\n'));
        mgr->joinWorkers();
        ASSERT_EQ(mgr->phoneDeviceArray().size(), 1);
        phone = mgr->phoneDeviceArray().first();
        ASSERT_EQ(phone->deviceState(), 3);
        operation = phone->deviceOperation();
        device = std::dynamic_pointer_cast<DCDevice>(phone->device());
        ASSERT_TRUE(device);
    }

    // The contacts row alone, the newer copy winning.
    void contactsRowOnly()
    {
        const auto& rows = phone->deviceMediaDataArray();
        for (qsizetype index = 0; index < rows.size(); ++index) {
            PCDeviceMediaSyncOption option = rows[index]->syncOption();
            option.setSyncON(index == 2 ? 1 : 0);
            if (index == 2) {
                option.setSyncMode(IPimora::AddressBook);
                option.setSyncExternalOption(0x20);
            }
            rows[index]->setSyncOption(option);
        }
    }

    // The PIM lines of the log and the last run's error, for a failure's message.
    std::string pimLog() const
    {
        QStringList lines;
        for (const QString& line : log.lines()) {
            if (line.contains(QLatin1String("Pimora")) || line.contains(QLatin1String("PIM")))
                lines.append(line);
        }
        if (const auto record = delegate.lastRecord())
            lines.append(QStringLiteral("error: ") + record->error().localizedDescription());
        return lines.join(u'\n').toStdString();
    }

    bool runFullSync()
    {
        const qsizetype before = delegate.ends().size();
        phone->setDeviceState(4);
        operation->syncDevice();
        return pumpFor(
            [&] {
                return delegate.ends().size() > before && !operation->isSyncing()
                       && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
            },
            std::chrono::seconds(120));
    }

    // ---- the phone's contacts, through its own service ----

    qint64 addOnPhone(const QString& name, const QString& number)
    {
        OBLError error;
        const auto added = RUDURContactsServiceAddRawContact(
            *device, *testCardoraPhoneRow(name, number, 0, kAccountName, kAccountType, kSeedStamp), 0, &error);
        EXPECT_TRUE(added && added->metadata()) << qPrintable(error.localizedDescription());
        return added && added->metadata() ? added->metadata()->lID() : 0;
    }
    // An edit as the maker's application makes it: a new stamp of its own.
    void editOnPhone(const QString& name, const QString& number)
    {
        const qint64 id = phoneIDOf(name);
        ASSERT_GT(id, 0) << qPrintable(name);
        OBLError error;
        const QString stamp = testCardoraGmtText(QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(RUDURContactsServiceUpdateRawContact(
            *device, true, *testCardoraPhoneRow(name, number, id, kAccountName, kAccountType, stamp), 0, &error))
            << qPrintable(error.localizedDescription());
    }
    void removeOnPhone(const QString& name)
    {
        const qint64 id = phoneIDOf(name);
        ASSERT_GT(id, 0) << qPrintable(name);
        OBLError error;
        ASSERT_TRUE(RUDURContactsServiceRemoveRawContact(*device, id, 0, &error))
            << qPrintable(error.localizedDescription());
    }
    // "name number" of each phone contact, sorted; by id in ids.
    QStringList phoneContacts(QMap<QString, qint64>* ids = nullptr)
    {
        OBLError error;
        const auto rows = RUDURContactsServiceGetMetaDataOfRawContacts(*device, kAccountName, kAccountType, 0, &error);
        EXPECT_TRUE(rows) << qPrintable(error.localizedDescription());
        QStringList cards;
        if (!rows)
            return cards;
        for (const auto& row : rows->contactsMetaDatas().value_or(QList<std::shared_ptr<WSPSRawContactMetaData>>())) {
            if (!row || row->iDeleted() != 0)
                continue;
            const auto contact = RUDURContactsServiceGetRawContact(*device, row->lID(), true, 0, &error);
            EXPECT_TRUE(contact) << qPrintable(error.localizedDescription());
            if (!contact)
                continue;
            const auto [name, number] = testCardoraNameAndNumber(*contact);
            cards.append(name + u' ' + number);
            if (ids)
                ids->insert(name, row->lID());
        }
        cards.sort();
        return cards;
    }
    qint64 phoneIDOf(const QString& name)
    {
        QMap<QString, qint64> ids;
        phoneContacts(&ids);
        return ids.value(name);
    }

    // ---- the computer's contact files ----

    static QString contactFile(qint64 id)
    {
        return testCardoraContactsFolder() + u'/' + QString::number(id) + QStringLiteral(".json");
    }
    static void writeOnComputer(qint64 id, const QString& name, const QString& number)
    {
        QDir().mkpath(testCardoraContactsFolder());
        QSaveFile file(contactFile(id));
        const QJsonObject object{{QStringLiteral("name"), name}, {QStringLiteral("number"), number}};
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
        ASSERT_TRUE(file.commit());
    }
    // "name number" of each contact file, sorted; by id in ids.
    static QStringList computerContacts(QMap<QString, qint64>* ids = nullptr)
    {
        QStringList cards;
        const QDir folder(testCardoraContactsFolder());
        for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
            const QString contact = document[QLatin1String("name")].toString();
            cards.append(contact + u' ' + document[QLatin1String("number")].toString());
            if (ids)
                ids->insert(contact, QFileInfo(name).completeBaseName().toLongLong());
        }
        cards.sort();
        return cards;
    }
    static qint64 computerIDOf(const QString& name)
    {
        QMap<QString, qint64> ids;
        computerContacts(&ids);
        return ids.value(name);
    }

    void setHook(TestCardoraPhoneReadHook hook)
    {
        const QByteArray bundle = (kPlugIns + QStringLiteral("/Pimora.bundle/PlugIns/Cardora.bundle/Cardora.so")).toLocal8Bit();
        void* loaded = ::dlopen(bundle.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!loaded)
            return;
        if (auto* set = reinterpret_cast<void (*)(TestCardoraPhoneReadHook)>(::dlsym(loaded, testCardoraHookSetter)))
            set(hook);
        ::dlclose(loaded);
    }

    const QString kSeedStamp = QStringLiteral("2026-01-01 08:00:00");
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<FolderVolumeService> volumes;
    QString root;
    std::shared_ptr<FrontedDeviceMgr> mgr;
    devicemgr::RecordingDelegate recorder;
    PCSyncDevicePtr phone;
    std::shared_ptr<DCDevice> device;
    std::shared_ptr<PCDeviceOperation> operation;
    devicesync::RecordingSyncDelegate delegate;
    DCLogCapture log;
};

} // namespace

TEST_F(desktopPimOnEmulatedPhone, contactsCrossBothWaysThroughTheRealBundles)
{
    plugAndMount();
    if (HasFatalFailure())
        return;
    contactsRowOnly();
    operation->setDelegate(&delegate);
    PCPIMOperation::sharedPCPIMOperation()->setPlugInsFolder(kPlugIns);
    presenter->answer(QStringLiteral("Unabletosync"), 1);

    // The first run: Ann on both sides is one contact; Bob's two numbers
    // are two; everything else goes to the other side.
    const std::pair<const char*, const char*> seeded[] = {{"Ann", "+4901"}, {"Bob", "+4902"}, {"Cyd", "+4903"},
                                                          {"Dee", "+4904"}};
    for (const auto& [name, number] : seeded)
        addOnPhone(QString::fromLatin1(name), QString::fromLatin1(number));
    writeOnComputer(1, QStringLiteral("Ann"), QStringLiteral("+4901"));
    writeOnComputer(2, QStringLiteral("Bob"), QStringLiteral("+4999"));
    writeOnComputer(3, QStringLiteral("Eve"), QStringLiteral("+4905"));
    ASSERT_TRUE(runFullSync());
    ASSERT_EQ(delegate.ends(), QStringList{"finished"}) << pimLog();
    ASSERT_FALSE(delegate.progress().isEmpty());
    EXPECT_EQ(delegate.progress().last(), 100);
    QStringList expected{"Ann +4901", "Bob +4902", "Bob +4999", "Cyd +4903", "Dee +4904", "Eve +4905"};
    EXPECT_EQ(phoneContacts(), expected);
    EXPECT_EQ(computerContacts(), expected);

    // Changes on both sides: each crosses, the other contacts stay as they are.
    editOnPhone(QStringLiteral("Cyd"), QStringLiteral("+4913"));
    addOnPhone(QStringLiteral("Fay"), QStringLiteral("+4906"));
    removeOnPhone(QStringLiteral("Dee"));
    writeOnComputer(computerIDOf(QStringLiteral("Ann")), QStringLiteral("Ann"), QStringLiteral("+4911"));
    writeOnComputer(40, QStringLiteral("Gus"), QStringLiteral("+4907"));
    ASSERT_TRUE(QFile::remove(contactFile(computerIDOf(QStringLiteral("Eve")))));
    ASSERT_TRUE(runFullSync());
    ASSERT_EQ(delegate.ends(), (QStringList{"finished", "finished"})) << pimLog();
    expected = QStringList{"Ann +4911", "Bob +4902", "Bob +4999", "Cyd +4913", "Fay +4906", "Gus +4907"};
    EXPECT_EQ(phoneContacts(), expected);
    EXPECT_EQ(computerContacts(), expected);
    EXPECT_TRUE(presenter->requests().empty());

    // Four of the six gone from the computer: the user is asked, says no,
    // and neither side changes.
    presenter->answer(QStringLiteral("Delete_more_contacts"), 0);
    for (const char* name : {"Ann", "Cyd", "Fay", "Gus"})
        ASSERT_TRUE(QFile::remove(contactFile(computerIDOf(QString::fromLatin1(name)))));
    ASSERT_TRUE(runFullSync());
    ASSERT_EQ(delegate.ends().size(), 3);
    EXPECT_EQ(delegate.ends().last(), QStringLiteral("finished")) << pimLog();
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().key, QStringLiteral("Delete_more_contacts"));
    EXPECT_TRUE(presenter->requests().front().text.contains(QStringLiteral("50%")))
        << qPrintable(presenter->requests().front().text);
    EXPECT_EQ(phoneContacts(), expected);
    EXPECT_EQ(computerContacts(), (QStringList{"Bob +4902", "Bob +4999"}));
    // Asked again, the user agrees: the phone follows.
    presenter->answer(QStringLiteral("Delete_more_contacts"), 1);
    ASSERT_TRUE(runFullSync());
    EXPECT_EQ(delegate.ends().last(), QStringLiteral("finished")) << pimLog();
    EXPECT_EQ(presenter->requests().size(), 2u);
    expected = QStringList{"Bob +4902", "Bob +4999"};
    EXPECT_EQ(phoneContacts(), expected);
    EXPECT_EQ(computerContacts(), expected);

    // New phone contacts; the phone's sync service stops at the second one
    // the pass reads.
    QStringList added;
    for (int n = 0; n < 5; ++n) {
        const QString name = QStringLiteral("New%1").arg(n);
        addOnPhone(name, QStringLiteral("+4930%1").arg(n));
        added.append(name + QStringLiteral(" +4930") + QString::number(n));
    }
    const QStringList phoneBefore = phoneContacts();
    const QString packagesPath = root + QStringLiteral("/data/system/packages.prop");
    QFile packagesFile(packagesPath);
    ASSERT_TRUE(packagesFile.open(QIODevice::ReadOnly));
    const QByteArray packages = packagesFile.readAll();
    packagesFile.close();
    const QByteArray packagesPathBytes = packagesPath.toLocal8Bit();
    hostToStop = phoneHostOf(socket);
    ASSERT_GT(hostToStop.load(), 0);
    packagesOfPhone = packagesPathBytes.constData();
    stopAtRead = 2;
    setHook(&stopPhoneAtRead);
    ASSERT_TRUE(runFullSync());
    setHook(nullptr);
    EXPECT_EQ(hostToStop.load(), 0);
    packagesOfPhone = nullptr;
    ASSERT_EQ(delegate.ends().last(), QStringLiteral("failed")) << pimLog();
    const OBLError& error = delegate.lastRecord()->error();
    EXPECT_EQ(error.domain(), PCPIMSyncErrorDomain);
    EXPECT_EQ(error.code(), IPimora::Failed);
    // What the pass read before the phone went has crossed, nothing more.
    const QStringList partial = computerContacts();
    EXPECT_TRUE(partial.size() > 2 && partial.size() < phoneBefore.size()) << qPrintable(partial.join(", "));

    // The service back (the device's repair starts it again): the rerun
    // takes the rest, doubling and losing nothing.
    ASSERT_TRUE(packagesFile.open(QIODevice::WriteOnly));
    ASSERT_EQ(packagesFile.write(packages), packages.size());
    packagesFile.close();
    EXPECT_EQ(phoneContacts(), phoneBefore);
    ASSERT_TRUE(runFullSync());
    EXPECT_EQ(delegate.ends().last(), QStringLiteral("finished")) << pimLog();
    const QStringList converged = phoneContacts();
    EXPECT_EQ(converged, phoneBefore);
    EXPECT_EQ(computerContacts(), converged);
    for (const QString& card : added)
        EXPECT_EQ(converged.count(card), 1) << qPrintable(card);
}
