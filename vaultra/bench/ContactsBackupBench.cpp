// A first backup of the contacts of the emulated phone (tervane-host through
// a FolderDevice): ORBILO_BENCH_CONTACTS contacts (default 10,000) listed,
// fetched 20 a request, each written as an encrypted item file, the work
// folder swapped in. Beside it, in the same run, the same client calls made
// bare: the update-time list and getRawContacts by 20, replies read and
// dropped. Counters: contacts/s each way, "ratio" = bare seconds / backup
// seconds (1 = no cost beyond the phone's answers; the goal is at least
// 0.7), and the bytes the backup wrote.
#include "BaseSyncMac.h"
#include "BenchBareContacts.h"
#include "BenchMain.h"
#include "ContactIO.h"
#include "ContactSyncMac.h"
#include "ContactSyncPhone.h"
#include "SyncOperation.h"

#include "FolderDevice.h"
#include "OBLOperation.h"
#include "RUDURContactsService.h"
#include "TervaneHostRunner.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSMyIDLong.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long contactsToBackUp()
{
    const char* text = std::getenv("ORBILO_BENCH_CONTACTS");
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : 10000;
}

QString benchContact(long i)
{
    return QStringLiteral("<PSRawContact><metadata><sAccountName>vorl</sAccountName>"
                          "<sAccountType>com.zelto.android.vorl</sAccountType><sSync4>2014-05-01 10:%1:%2</sSync4>"
                          "</metadata><structuredName><sGivenName>Given %3</sGivenName><sFamilyName>Family %3"
                          "</sFamilyName></structuredName><phones><PSPhone><sNumber>+41 79 %3</sNumber><iType>2"
                          "</iType></PSPhone></phones><emails><PSEmail><sEmailAddr>c%3@example.org</sEmailAddr>"
                          "<iEmailType>1</iEmailType></PSEmail></emails><organizations><PSOrganization><sCompany>"
                          "Firm %3</sCompany><sTitle>Title</sTitle></PSOrganization></organizations></PSRawContact>")
        .arg((i / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i);
}

// The emulated phone with its contacts, once per process.
struct Phone
{
    QTemporaryDir home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    long contacts = 0;
    bool ready = false;

    Phone()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        if (!host.start() || !device->attach(QString::fromStdString(host.phoneRoot()), host.port()))
            return;
        device->setIdentity(QStringLiteral("bench-contacts"), QStringLiteral("ZELTO HX-1"), QStringLiteral("Bench"));
        contacts = contactsToBackUp();
        constexpr long seedBatch = 500;
        for (long first = 0; first < contacts; first += seedBatch) {
            QString body = QStringLiteral("<rawContacts xmlns=\"urn:pavex:ruv:webservices\">");
            for (long i = first; i < std::min(contacts, first + seedBatch); ++i)
                body += benchContact(i);
            body += QStringLiteral("</rawContacts>");
            const auto root = WSXMLDocument::rootElementWithData(body.toUtf8(), nullptr);
            if (!root || !RUDURContactsServiceAddRawContacts(*device, *WSCollectionOfPSRawContact::initFromXML(*root),
                                                             600, nullptr))
                return;
        }
        ready = true;
    }
    ~Phone()
    {
        device->detach();
        host.stop();
    }
};

Phone& phone()
{
    static Phone instance;
    return instance;
}

// The calls of a first backup, bare.
long bareCalls(DCDevice& device)
{
    return benchbarecontacts::readAllContacts(device);
}

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += QFileInfo(files.next()).size();
    return bytes;
}

void BM_ContactsFirstBackup(benchmark::State& state)
{
    Phone& served = phone();
    if (!served.ready) {
        state.SkipWithError("the emulated phone did not take its contacts");
        return;
    }
    double backupSeconds = 0;
    double bareSeconds = 0;
    double fishSeconds = 0;
    qint64 bytes = 0;
    long backedUp = 0;
    for (auto _ : state) {
        const auto io = DeviceIO::initWithDevice<ContactIO>(served.device);
        auto phoneStore = std::make_shared<ContactSyncPhone>(io);
        auto macStore = std::make_shared<ContactSyncMac>(io);
        phoneStore->setIsBackup(true);
        macStore->setIsBackup(true);
        // A first backup each time: no earlier category folder.
        QDir(macStore->folderPath(false)).removeRecursively();

        const auto bareStart = Clock::now();
        benchmark::DoNotOptimize(bareCalls(*served.device));
        bareSeconds += secondsSince(bareStart);

        const auto backupStart = Clock::now();
        macStore->doStartBackup();
        SyncOperation transfer(phoneStore, macStore, true, served.device, false);
        OBLOperation job;
        transfer.mainFunction(job);
        const auto fishStart = Clock::now();
        macStore->doFishBackup(true);
        fishSeconds += secondsSince(fishStart);
        backupSeconds += secondsSince(backupStart);

        backedUp = long(QDir(macStore->folderPath(false)).entryList({QStringLiteral("*.xml")}, QDir::Files).size());
        bytes = folderBytes(macStore->folderPath(false));
    }
    const double iterations = double(state.iterations());
    state.counters["contacts"] = double(backedUp);
    state.counters["backup_contacts_per_s"] = double(served.contacts) * iterations / backupSeconds;
    state.counters["bare_contacts_per_s"] = double(served.contacts) * iterations / bareSeconds;
    state.counters["ratio"] = bareSeconds / backupSeconds;
    state.counters["bytes_written"] = double(bytes);
    state.counters["completion_s"] = fishSeconds / iterations;
    if (backedUp != served.contacts)
        state.SkipWithError("the backup did not hold every contact");
}
BENCHMARK(BM_ContactsFirstBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

ORBILO_BENCHMARK_MAIN();
