// Cardora against the emulated phone, each beside its baseline measured in
// the same iteration:
// - a first sync of 5,000 address-book people to an empty phone beside the
//   client's bare adds of the same records in its fastest batch and a read
//   of the phone's time list: ratio = bare / ours (goal: at least 0.5). The
//   first iteration tries the client's ways (addRawContacts 20, 100 and 500
//   a call; addRawContactsAsync 100 and 500 a batch under one transaction,
//   until it has ended), each on a phone of its own, and keeps the fastest;
//   bare_batch and bare_async say which it was;
// - a run with no change over them beside the bare time-list read:
//   ratio = bare / ours (goal: at least 0.5).
#include "ABAddressBook.h"
#include "ABGlobals.h"
#include "ABPerson.h"
#include "BenchMain.h"
#include "CTConversion.h"
#include "DCLogCapture.h"
#include "FolderDevice.h"
#include "IQXSyncPlugin.h"
#include "OBLMainThread.h"
#include "OBLTemporaryHome.h"
#include "PimoraManager.h"
#include "QXContactIO.h"
#include "RUDURContactsService.h"
#include "TervaneHostRunner.h"

#include "WSCollectionOfPSRawContact.h"
#include "WSPSRawContact.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPeople = 5000;

// One way the client adds many raw contacts.
struct BareWay
{
    int batch;
    bool async;
};
constexpr BareWay kBareWays[] = {{20, false}, {100, false}, {500, false}, {100, true}, {500, true}};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An emulated phone of its own.
struct Phone
{
    zuza_test::TervaneHostRunner host;
    FolderDevicePtr device = std::make_shared<FolderDevice>();
    bool start()
    {
        if (!host.start() || !device->attach(QString::fromStdString(host.phoneRoot()), host.port()))
            return false;
        device->setIdentity(QStringLiteral("CARDORA-BENCH"), QStringLiteral("Zelto"), QStringLiteral("Phone"));
        return true;
    }
    ~Phone()
    {
        device->detach();
        host.stop();
    }
};

// The book of 5,000 people, written once for the process.
class Book
{
public:
    Book()
    {
        folder = QDir(home.path()).filePath(QStringLiteral("AddressBook"));
        QSettings().setValue(QLatin1String(ABAddressBook::folderSettingKey), folder);
        QDir().mkpath(folder);
        auto book = ABAddressBook::sharedAddressBook();
        for (int i = 0; i < kPeople; ++i) {
            auto person = std::make_shared<ABPerson>();
            person->setValue(QStringLiteral("Given%1").arg(i), kABFirstNameProperty);
            person->setValue(QStringLiteral("Family%1").arg(i), kABLastNameProperty);
            person->setValue(QStringLiteral("Company %1").arg(i % 50), kABOrganizationProperty);
            ABMultiValue numbers;
            numbers.addValue(QStringLiteral("+49 30 %1").arg(i), kABPhoneMobileLabel);
            person->setValue(QVariant::fromValue(numbers), kABPhoneProperty);
            ABMultiValue emails;
            emails.addValue(QStringLiteral("p%1@example.org").arg(i), kABWorkLabel);
            person->setValue(QVariant::fromValue(emails), kABEmailProperty);
            book->addRecord(person);
            contacts.append(f_WSPSRawContact(*person, phonio::QXContactIO::syncAccountName,
                                             phonio::QXContactIO::syncAccountType, -1));
        }
        book->save();
        manager = std::make_unique<PimoraManager>(QStringLiteral(PIMORA_PLUGINS_DIR),
                                                  QDir(home.path()).filePath(QStringLiteral("Pimora")));
    }
    ~Book() { manager.reset(); }

    // One run of the module; false when it did not end at 100.
    bool run(const std::shared_ptr<FolderDevice>& device)
    {
        manager->setSyncRules(IPimora::AddressBook, 0);
        manager->plugin(IPimora::AddressBook)->setSyncRules(2);
        if (!manager->startSync(IPimora::AddressBook)) {
            qWarning("%s", qUtf8Printable(logs.lines().join(u'\n')));
            return false;
        }
        QElapsedTimer guard;
        guard.start();
        while (manager->getSyncProcess(IPimora::AddressBook) != 100
               && manager->getSyncStatus(IPimora::AddressBook) == IPimora::Running && guard.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            OBLMainThread::runPending();
        }
        const bool done = manager->getSyncProcess(IPimora::AddressBook) == 100;
        // What a failed run said.
        if (!done)
            qWarning("%s", qUtf8Printable(logs.lines().join(u'\n')));
        logs.clear();
        manager->stopSync(IPimora::AddressBook);
        manager->plugin(IPimora::AddressBook)->waitUntilIdle(std::chrono::seconds(120));
        Q_UNUSED(device);
        return done;
    }

    void bind(const std::shared_ptr<FolderDevice>& device)
    {
        QDir(QDir(home.path()).filePath(QStringLiteral("Pimora"))).removeRecursively();
        manager->initWithID(device, {}, false);
    }

    OBLTemporaryHome home;
    QString folder;
    QList<std::shared_ptr<WSPSRawContact>> contacts;
    std::unique_ptr<PimoraManager> manager;
    DCLogCapture logs;
};

Book& book()
{
    static Book shared;
    return shared;
}

bool readTimeList(DCDevice& device)
{
    OBLError error;
    const QString list = RUDURContactsServiceGetLastUpdateTimeOfRawContacts(
        device, phonio::QXContactIO::syncAccountName, phonio::QXContactIO::syncAccountType, 0, &error);
    return list.count(u'\n') + 1 >= kPeople;
}

// The book's people added bare to an empty phone of its own, then the time
// list read: seconds, or -1 when a call failed.
double bareAdds(const BareWay& way)
{
    Phone phone;
    if (!phone.start())
        return -1;
    const QString transaction = QStringLiteral("cardora-bench-%1").arg(way.batch);
    const auto start = Clock::now();
    for (int first = 0; first < kPeople; first += way.batch) {
        WSCollectionOfPSRawContact batch;
        batch.setPSRawContacts(book().contacts.mid(first, way.batch));
        CTMark(batch, WSCollectionOfPSRawContact::kPSRawContacts);
        OBLError error;
        const bool last = first + way.batch >= kPeople;
        const bool added = way.async
            ? RUDURContactsServiceAddRawContactsAsync(*phone.device, transaction, last, batch, 120, &error)
            : bool(RUDURContactsServiceAddRawContacts(*phone.device, batch, 120, &error));
        if (!added)
            return -1;
    }
    // An asynchronous transaction has written its contacts once it is no
    // longer the phone's current one.
    while (way.async) {
        OBLError error;
        if (RUDURContactsServiceGetUUIDOfCurrentAsyncTransaction(*phone.device, 120, &error) != transaction)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!readTimeList(*phone.device))
        return -1;
    return secondsSince(start);
}

void BM_FirstSyncOf5000People(benchmark::State& state)
{
    double ours = 0;
    double bare = 0;
    std::optional<BareWay> fastest;
    for (auto _ : state) {
        if (!fastest) {
            double best = -1;
            for (const BareWay& way : kBareWays) {
                const double seconds = bareAdds(way);
                if (seconds < 0) {
                    state.SkipWithError("bare adds failed");
                    return;
                }
                if (best < 0 || seconds < best) {
                    best = seconds;
                    fastest = way;
                }
            }
            bare += best;
        } else {
            const double seconds = bareAdds(*fastest);
            if (seconds < 0) {
                state.SkipWithError("bare adds failed");
                return;
            }
            bare += seconds;
        }
        Phone phone;
        if (!phone.start()) {
            state.SkipWithError("no emulated phone");
            return;
        }
        book().bind(phone.device);
        const auto start = Clock::now();
        if (!book().run(phone.device)) {
            state.SkipWithError("first sync failed");
            return;
        }
        ours += secondsSince(start);
    }
    state.counters["ours_ms"] = ours / state.iterations() * 1e3;
    state.counters["bare_ms"] = bare / state.iterations() * 1e3;
    state.counters["ratio"] = bare / ours;
    state.counters["bare_batch"] = fastest ? fastest->batch : 0;
    state.counters["bare_async"] = fastest && fastest->async ? 1 : 0;
}
BENCHMARK(BM_FirstSyncOf5000People)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RunWithoutChange(benchmark::State& state)
{
    Phone phone;
    if (!phone.start()) {
        state.SkipWithError("no emulated phone");
        return;
    }
    book().bind(phone.device);
    if (!book().run(phone.device)) {
        state.SkipWithError("first sync failed");
        return;
    }
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!readTimeList(*phone.device)) {
            state.SkipWithError("bare list read failed");
            return;
        }
        bare += secondsSince(start);
        start = Clock::now();
        if (!book().run(phone.device)) {
            state.SkipWithError("run failed");
            return;
        }
        ours += secondsSince(start);
    }
    state.counters["ours_ms"] = ours / state.iterations() * 1e3;
    state.counters["bare_ms"] = bare / state.iterations() * 1e3;
    state.counters["ratio"] = bare / ours;
}
BENCHMARK(BM_RunWithoutChange)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
