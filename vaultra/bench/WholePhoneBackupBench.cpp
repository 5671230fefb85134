// A first full backup of the emulated phone (tervane-host through a
// FolderDevice): ORBILO_BENCH_CONTACTS contacts (default 10,000),
// ORBILO_BENCH_MESSAGES text messages (default 5,000) and
// ORBILO_BENCH_FILE_MB megabytes of files (default 1024), each part run as
// the manager runs it (the contact and message transfers into their work
// folders, swapped in; the file operation into the file area). Beside each
// part, in the same run, the client's bare reads of the same data: the
// contacts' update-time list and getRawContacts by 20, getAllSMSMessages,
// and the device's reads of the files. Counters per part: items/s or MB/s
// each way and "<part>_ratio" = bare seconds / backup seconds (the goal is
// at least 0.7 for each), and the whole backup's seconds. The file part's
// two sides take turns going first, and each must have brought every file
// whole, else the case fails.
#include "BREFileBackup.h"
#include "BackupDefaults.h"
#include "BenchMain.h"
#include "BenchBareContacts.h"
#include "BenchPhoneFiles.h"
#include "ContactIO.h"
#include "ContactSyncMac.h"
#include "ContactSyncPhone.h"
#include "MessageIO.h"
#include "MessageSyncMac.h"
#include "MessageSyncPhone.h"
#include "SyncDirectory.h"
#include "SyncFileOperation.h"
#include "SyncOperation.h"

#include "FolderDevice.h"
#include "OBLOperation.h"
#include "RUDURContactsService.h"
#include "RUDURMessageService.h"
#include "TervaneHostRunner.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSMyIDLong.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <utility>

#include <unistd.h>

namespace wholebench {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long fromEnvironment(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : fallback;
}

const QString kWholeMount = QStringLiteral("/storage/emulated/0");

bool addContacts(DCDevice& device, long count)
{
    constexpr long batch = 500;
    for (long first = 0; first < count; first += batch) {
        QString body = QStringLiteral("<rawContacts xmlns=\"urn:pavex:ruv:webservices\">");
        for (long i = first; i < std::min(count, first + batch); ++i)
            body += QStringLiteral("<PSRawContact><metadata><sAccountName>vorl</sAccountName>"
                                   "<sAccountType>com.zelto.android.vorl</sAccountType><sSync4>2014-05-01 10:00:%1"
                                   "</sSync4></metadata><structuredName><sGivenName>Given %2</sGivenName>"
                                   "<sFamilyName>Family %2</sFamilyName></structuredName><phones><PSPhone><sNumber>"
                                   "+41 79 %2</sNumber><iType>2</iType></PSPhone></phones></PSRawContact>")
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .arg(i);
        body += QStringLiteral("</rawContacts>");
        const auto root = WSXMLDocument::rootElementWithData(body.toUtf8(), nullptr);
        if (!root || !RUDURContactsServiceAddRawContacts(device, *WSCollectionOfPSRawContact::initFromXML(*root), 600,
                                                         nullptr))
            return false;
    }
    return true;
}

bool addMessages(DCDevice& device, long count)
{
    constexpr long batch = 500;
    for (long first = 0; first < count; first += batch) {
        QString body = QStringLiteral("<SMSMsgs xmlns=\"urn:pavex:ruv:webservices\">");
        for (long i = first; i < std::min(count, first + batch); ++i)
            body += QStringLiteral("<item><Address>+4179%1</Address><Body>Message number %1, a line of text as "
                                   "people write them.</Body><Date>%2</Date><Type>1</Type><Read>true</Read>"
                                   "<Seen>true</Seen></item>")
                        .arg(i)
                        .arg(1400000000000LL + i * 1000);
        body += QStringLiteral("</SMSMsgs>");
        const auto root = WSXMLDocument::rootElementWithData(body.toUtf8(), nullptr);
        if (!root ||
            !RUDURMessageServiceAddSMSMessages(device, *WSCollectionOfSMSMessage::initFromXML(*root), 600, nullptr))
            return false;
    }
    return true;
}

// The emulated phone with its contacts, messages and files, once per process.
struct WholePhone
{
    QTemporaryDir home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    long contacts = 0;
    long messages = 0;
    QStringList phonePaths;
    qint64 bytes = 0;
    bool ready = false;

    WholePhone()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        if (!host.start() || !device->attach(QString::fromStdString(host.phoneRoot()), host.port()))
            return;
        device->setIdentity(QStringLiteral("bench-whole"), QStringLiteral("ZELTO HX-1"), QStringLiteral("Bench"));
        BackupDefaults::setObject(SyncDirectory::backupPathKey, home.path() + QStringLiteral("/backups"));
        BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 50); });
        contacts = fromEnvironment("ORBILO_BENCH_CONTACTS", 10000);
        messages = fromEnvironment("ORBILO_BENCH_MESSAGES", 5000);
        if (!addContacts(*device, contacts) || !addMessages(*device, messages))
            return;

        const qint64 total = qint64(fromEnvironment("ORBILO_BENCH_FILE_MB", 1024)) * 1024 * 1024;
        const QString storage = QString::fromStdString(host.phoneRoot()) + kWholeMount;
        if (!benchphonefiles::writeStorageFiles(storage, kWholeMount, total, phonePaths, bytes))
            return;
        ready = true;
    }
    ~WholePhone()
    {
        BREFileBackup::setFreeSpaceSource({});
        device->detach();
        host.stop();
    }
};

WholePhone& wholePhone()
{
    static WholePhone instance;
    return instance;
}

double bareContacts(DCDevice& device)
{
    const auto start = Clock::now();
    benchmark::DoNotOptimize(benchbarecontacts::readAllContacts(device));
    return secondsSince(start);
}

double bareMessages(DCDevice& device)
{
    const auto start = Clock::now();
    benchmark::DoNotOptimize(RUDURMessageServiceGetAllSMSMessages(device, 0, nullptr));
    return secondsSince(start);
}

// The files below folder (every depth) and their bytes.
std::pair<qint64, qint64> filesBelow(const QString& folder)
{
    qint64 count = 0, bytes = 0;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo file(walk.next());
        ++count;
        bytes += file.size();
    }
    return {count, bytes};
}

// The files the bare reads fetched are counted before they go.
double bareFiles(WholePhone& phone, const QString& scratch, std::pair<qint64, qint64>* fetched)
{
    const QString folder = scratch + QStringLiteral("/bare");
    QDir().mkpath(folder);
    const auto start = Clock::now();
    qsizetype index = 0;
    for (const QString& path : std::as_const(phone.phonePaths))
        phone.device->getFile(folder + QStringLiteral("/%1").arg(index++), path, nullptr);
    const double seconds = secondsSince(start);
    *fetched = filesBelow(folder);
    QDir(folder).removeRecursively();
    return seconds;
}

// One category's first backup; the number of item files it holds.
template <class IO, class Phone, class Mac>
double categoryBackup(WholePhone& phone, long* items)
{
    const auto io = DeviceIO::initWithDevice<IO>(phone.device);
    auto phoneStore = std::make_shared<Phone>(io);
    auto macStore = std::make_shared<Mac>(io);
    phoneStore->setIsBackup(true);
    macStore->setIsBackup(true);
    QDir(macStore->folderPath(false)).removeRecursively();
    const auto start = Clock::now();
    macStore->doStartBackup();
    SyncOperation transfer(phoneStore, macStore, true, phone.device, false);
    OBLOperation job;
    transfer.mainFunction(job);
    macStore->doFishBackup(true);
    const double seconds = secondsSince(start);
    *items = long(QDir(macStore->folderPath(false)).entryList({QStringLiteral("*.xml")}, QDir::Files).size());
    return seconds;
}

// The phone's files the backup holds are counted once it ended.
double filesBackup(WholePhone& phone, std::pair<qint64, qint64>* held)
{
    const QString folder = SyncDirectory::syncUUIDDirectory(phone.device->deviceUUID()) + QStringLiteral("/File");
    QDir(folder).removeRecursively();
    const auto start = Clock::now();
    SyncFileOperation operation(phone.device->deviceUUID(), phone.device, true,
                                {0, SyncDirectory::syncDirectory(), false, false, 1U});
    operation.mainFunction(operation);
    const double seconds = secondsSince(start);
    // The backup keeps each file's bytes under a name of its own.
    *held = filesBelow(folder + QStringLiteral("/files"));
    return seconds;
}

void BM_WholePhoneFirstBackup(benchmark::State& state)
{
    WholePhone& phone = wholePhone();
    if (!phone.ready) {
        state.SkipWithError("the emulated phone did not take its data");
        return;
    }
    QTemporaryDir scratch;
    double contactSeconds = 0, bareContactSeconds = 0;
    double messageSeconds = 0, bareMessageSeconds = 0;
    double fileSeconds = 0, bareFileSeconds = 0;
    long contactItems = 0, messageItems = 0;
    int turn = 0;
    for (auto _ : state) {
        // Each part starts with no dirty pages of the one before, as the
        // file backup's own benchmark does: the disk's write-back of the
        // item files and of the bare copies must not be charged to the
        // part that follows them.
        ::sync();
        bareContactSeconds += bareContacts(*phone.device);
        ::sync();
        contactSeconds += categoryBackup<ContactIO, ContactSyncPhone, ContactSyncMac>(phone, &contactItems);
        ::sync();
        bareMessageSeconds += bareMessages(*phone.device);
        ::sync();
        messageSeconds += categoryBackup<MessageIO, MessageSyncPhone, MessageSyncMac>(phone, &messageItems);
        // The file part's two sides take turns going first, so that neither
        // always meets the page cache the other left.
        std::pair<qint64, qint64> fetched, held;
        for (int side = 0; side < 2; ++side) {
            ::sync();
            if ((side + turn) % 2 == 0)
                bareFileSeconds += bareFiles(phone, scratch.path(), &fetched);
            else
                fileSeconds += filesBackup(phone, &held);
        }
        ++turn;
        const qint64 files = phone.phonePaths.size();
        if (!orbilo_bench::sameWork(state, "phone files, backed up against read bare", held.first, fetched.first, files)
            || !orbilo_bench::sameWork(state, "bytes of the phone's files, backed up against read bare", held.second,
                                       fetched.second, phone.bytes))
            return;
    }
    const double n = double(state.iterations());
    const double megabytes = double(phone.bytes) / (1024.0 * 1024.0);
    state.counters["contacts_per_s"] = double(phone.contacts) * n / contactSeconds;
    state.counters["bare_contacts_per_s"] = double(phone.contacts) * n / bareContactSeconds;
    state.counters["contacts_ratio"] = bareContactSeconds / contactSeconds;
    state.counters["messages_per_s"] = double(phone.messages) * n / messageSeconds;
    state.counters["bare_messages_per_s"] = double(phone.messages) * n / bareMessageSeconds;
    state.counters["messages_ratio"] = bareMessageSeconds / messageSeconds;
    state.counters["files_MB_per_s"] = megabytes * n / fileSeconds;
    state.counters["bare_files_MB_per_s"] = megabytes * n / bareFileSeconds;
    state.counters["files_ratio"] = bareFileSeconds / fileSeconds;
    state.counters["whole_backup_s"] = (contactSeconds + messageSeconds + fileSeconds) / n;
    if (contactItems != phone.contacts || messageItems != phone.messages)
        state.SkipWithError("the backup did not hold every contact and message");
}
BENCHMARK(BM_WholePhoneFirstBackup)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace wholebench
