// Calendra against the emulated phone: a first sync of 1,000 calendar
// events to an empty "PC Sync" calendar beside the client's bare batched
// adds of the same events (20 a call), measured in the same iteration:
// ratio = bare / ours (goal: at least 0.5).
#include "BenchMain.h"
#include "CalendarStore.h"
#include "CalendraConvert.h"
#include "DCLogCapture.h"
#include "FolderDevice.h"
#include "OBLMainThread.h"
#include "OBLTemporaryHome.h"
#include "PimoraManager.h"
#include "QXCalendarIO.h"
#include "RUDURCalendarsService.h"
#include "TervaneHostRunner.h"

#include "WSClassInfo.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSFieldInfo.h"
#include "WSPSCalEvent.h"

#include <zuza/content/CalendarInfos.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEvents = 1000;
constexpr int kBatch = 20;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool seedPcSync()
{
    using zuza::content::CalendarInfos;
    zuza::content::ContentValues calendar;
    calendar.addValue(CalendarInfos::Calendars::ACCOUNT_NAME(), zuza::base::String("PC Sync"));
    calendar.addValue(CalendarInfos::Calendars::ACCOUNT_TYPE(), zuza::base::String("com.zelto.vorl"));
    return zuza::content::ContentUris::parseId(
               zuza::core::ContentResolver().insert(CalendarInfos::CALENDARS_URI, calendar))
           > 0;
}

// An emulated phone of its own, its "PC Sync" calendar empty.
struct Phone
{
    zuza_test::TervaneHostRunner host;
    FolderDevicePtr device = std::make_shared<FolderDevice>();
    bool start()
    {
        if (!host.seed(seedPcSync) || !host.start()
            || !device->attach(QString::fromStdString(host.phoneRoot()), host.port()))
            return false;
        device->setIdentity(QStringLiteral("CALENDRA-BENCH"), QStringLiteral("Zelto"), QStringLiteral("Phone"));
        return true;
    }
    ~Phone()
    {
        device->detach();
        host.stop();
    }
};

// The calendar of 1,000 events, written once for the process.
class Calendar
{
public:
    Calendar()
    {
        CalendarStore store(CalendarStore::defaultFolder());
        store.createCalendar(QStringLiteral("home"), QStringLiteral("Home"));
        const QDateTime first(QDate(QDate::currentDate().year(), 1, 2), QTime(8, 0), Qt::UTC);
        for (int i = 0; i < kEvents; ++i) {
            CalendarEvent event;
            event.title = QStringLiteral("Meeting %1").arg(i);
            event.location = QStringLiteral("Room %1").arg(i % 20);
            event.start = first.addSecs(qint64(i) * 7 * 3600);
            event.end = event.start.addSecs(3600);
            event.alarms = {{CalendarAlarm::Action::Display, -900}};
            store.saveEvent(QStringLiteral("home"), event, CalendarStore::Span::AllEvents);
        }
        events = store.events(QStringLiteral("home"), QDateTime(QDate(first.date().year(), 1, 1), QTime(0, 0)),
                              QDateTime(QDate(first.date().year(), 12, 31), QTime(23, 59, 59)))
                     .value_or(QList<CalendarEvent>());
        manager = std::make_unique<PimoraManager>(QStringLiteral(PIMORA_PLUGINS_DIR),
                                                  QDir(home.path()).filePath(QStringLiteral("Pimora")));
    }
    ~Calendar() { manager.reset(); }

    // One run of the module; false when it did not end at 100.
    bool run()
    {
        manager->setSyncRules(IPimora::Calendar, 1);
        if (!manager->startSync(IPimora::Calendar))
            return false;
        QElapsedTimer guard;
        guard.start();
        while (manager->getSyncProcess(IPimora::Calendar) != 100
               && manager->getSyncStatus(IPimora::Calendar) == IPimora::Running && guard.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            OBLMainThread::runPending();
        }
        const bool done = manager->getSyncProcess(IPimora::Calendar) == 100;
        if (!done)
            qWarning("%s", qUtf8Printable(logs.lines().join(u'\n')));
        logs.clear();
        manager->stopSync(IPimora::Calendar);
        return done;
    }

    void bind(const std::shared_ptr<FolderDevice>& device)
    {
        QDir(QDir(home.path()).filePath(QStringLiteral("Pimora"))).removeRecursively();
        manager->initWithID(device, {}, false);
    }

    OBLTemporaryHome home;
    QList<CalendarEvent> events;
    std::unique_ptr<PimoraManager> manager;
    DCLogCapture logs;
};

Calendar& calendar()
{
    static Calendar shared;
    return shared;
}

void BM_FirstSyncOf1000Events(benchmark::State& state)
{
    if (calendar().events.size() != kEvents) {
        state.SkipWithError("calendar not written");
        return;
    }
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        {
            Phone phone;
            if (!phone.start()) {
                state.SkipWithError("no emulated phone");
                return;
            }
            const auto client = phonio::QXCalendarIO::initWithDevice(phone.device);
            // The calendar is looked up by the first listing.
            if (!client || !client->getList().has_value() || client->calendarID() <= 0) {
                state.SkipWithError("no PC Sync calendar");
                return;
            }
            QList<std::shared_ptr<WSPSCalEvent>> converted;
            for (const CalendarEvent& event : calendar().events)
                converted << f_WSPSCalEvent(event, client->accountName(), client->accountType(), -1, client->calendarID(), {});
            const auto start = Clock::now();
            for (int first = 0; first < kEvents; first += kBatch) {
                WSCollectionOfPSCalEvent batch;
                batch.setItems(converted.mid(first, kBatch));
                const WSFieldInfo& info = batch.classInfo().fields()[0];
                batch.setBitmap(info.mask, batch.bitmap(info.mask) | info.bitMask());
                OBLError error;
                if (!RUDURCalendarsServiceAddEvents(*phone.device, batch, 120, &error)) {
                    state.SkipWithError("bare adds failed");
                    return;
                }
            }
            bare += secondsSince(start);
        }
        Phone phone;
        if (!phone.start()) {
            state.SkipWithError("no emulated phone");
            return;
        }
        calendar().bind(phone.device);
        const auto start = Clock::now();
        if (!calendar().run()) {
            state.SkipWithError("first sync failed");
            return;
        }
        ours += secondsSince(start);
        const auto reader = phonio::QXCalendarIO::initWithDevice(phone.device);
        const auto onPhone = reader ? reader->getList() : std::any();
        const auto* list = std::any_cast<phonio::QXCalendarIO::EventList>(&onPhone);
        if (!list || list->size() != kEvents) {
            state.SkipWithError("the first sync did not add every event");
            return;
        }
    }
    state.counters["ours_ms"] = ours / state.iterations() * 1e3;
    state.counters["bare_ms"] = bare / state.iterations() * 1e3;
    state.counters["ratio"] = bare / ours;
}
BENCHMARK(BM_FirstSyncOf1000Events)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
