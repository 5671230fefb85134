// Cardora against the emulated phone, each beside its baseline measured in
// the same iteration:
// - a first sync of 5,000 address-book people to an empty phone beside the
//   client's bare batched adds of the same records (20 a call) and a read of
//   the phone's time list: ratio = bare / ours (goal: at least 0.5);
// - a run with no change over them beside the bare time-list read:
//   ratio = bare / ours (goal: at least 0.5).
#include "ABAddressBook.h"
#include "ABGlobals.h"
#include "ABPerson.h"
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

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPeople = 5000;
constexpr int kBatch = 20;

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

void BM_FirstSyncOf5000People(benchmark::State& state)
{
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        {
            Phone phone;
            if (!phone.start()) {
                state.SkipWithError("no emulated phone");
                return;
            }
            const auto start = Clock::now();
            for (int first = 0; first < kPeople; first += kBatch) {
                WSCollectionOfPSRawContact batch;
                batch.setPSRawContacts(book().contacts.mid(first, kBatch));
                CTMark(batch, WSCollectionOfPSRawContact::kPSRawContacts);
                OBLError error;
                if (!RUDURContactsServiceAddRawContacts(*phone.device, batch, 120, &error)) {
                    state.SkipWithError("bare adds failed");
                    return;
                }
            }
            if (!readTimeList(*phone.device)) {
                state.SkipWithError("bare list read failed");
                return;
            }
            bare += secondsSince(start);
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
