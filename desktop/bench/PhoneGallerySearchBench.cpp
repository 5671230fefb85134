// One search keystroke on the phone gallery page over 20,000 phone rows
// (the data source's query, the table's reload, the empty view and the
// first row) beside a bare filter of the same names, in the same run. Two
// keystrokes: "img", which keeps every row, and "img_19", which keeps 1,111.
// Counters: ours_ms and bare_ms (thread CPU time), ratio = ours / bare
// (goal at most 2, and ours under 30 ms); query_ms, the data source's
// query alone; each the median of the keystrokes.
#include "BenchKept.h"
#include "BenchPhoto.h"
#include "DCDevice.h"
#include "DeviceMapMedia.h"
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVGalleryPhoneViewController.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVGalleryPhoneViewDataSource.h"
#include "QVViewPathMgr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kItems = 20'000;
const QString kMount = QStringLiteral("/storage/emulated/0");

class BenchPhone : public DCDevice
{
public:
    BenchPhone() { setAvailable(true); }
    PCMediaCollectionPtr getMediaFileCollection(int) override { return collection; }
    PCMediaCollectionPtr collection = std::make_shared<PCDeviceMediaCollection>();
};

struct Fixture
{
    QTemporaryDir home;
    std::shared_ptr<BenchPhone> device = std::make_shared<BenchPhone>();
    PCSyncDevicePtr phone;
    std::shared_ptr<QVGalleryPhoneViewController> page;
    QStringList names;

    Fixture()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        const QDateTime date = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
        for (int i = 0; i < kItems; ++i) {
            const QString name = QStringLiteral("IMG_%1.jpg").arg(i);
            const QString path = kMount + QStringLiteral("/DCIM/Camera/") + name;
            (*device->collection)[name][path] = DeviceMapMedia::initWithInfo(path, quint64(1000 + i), date);
            names.append(name);
        }
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("BENCH-GALLERY-SEARCH"));
        phone->setDeviceState(3);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

        QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,2,nil"));
        page = OBLViewController::make<QVGalleryPhoneViewController>();
        page->view()->resize(900, 600);
        page->view()->show();
        page->setViewPath();
        const auto loader = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
        QElapsedTimer guard;
        guard.start();
        while (page->phoneViewDataSource()->numberOfRowsInTableView(nullptr) != kItems && guard.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
        }
        // No thumbnails: the keystroke alone is measured.
        loader->terminateLoadThumbnailOperations();
    }
};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double measure(const std::function<void()>& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

void searchKeystroke(benchmark::State& state, const QString& text, int expected)
{
    static bench::Kept<Fixture> kept;
    Fixture& f = *kept;
    const auto source = f.page->phoneViewDataSource();
    if (source->numberOfRowsInTableView(nullptr) != kItems) {
        state.SkipWithError("the page did not list the phone's rows");
        return;
    }
    std::vector<double> oursTimes;
    std::vector<double> bareTimes;
    std::vector<double> queryTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        // From the whole list each time, as a first keystroke is.
        f.page->cancelSearch();
        QCoreApplication::processEvents();
        int shown = 0;
        const double ours = measure([&] {
            f.page->search(text);
            shown = source->numberOfRowsInTableView(nullptr);
        });
        f.page->cancelSearch();
        QCoreApplication::processEvents();
        const double query = measure([&] { source->query(text); });
        QStringList kept;
        const double bare = measure([&] {
            for (const QString& name : std::as_const(f.names)) {
                if (name.contains(text, Qt::CaseInsensitive))
                    kept.append(name);
            }
        });
        if (shown != expected || kept.size() != expected)
            state.SkipWithError(QStringLiteral("the search kept %1 rows, the bare filter %2").arg(shown).arg(kept.size()).toStdString().c_str());
        oursTimes.push_back(ours);
        bareTimes.push_back(bare);
        queryTimes.push_back(query);
        ratios.push_back(ours / bare);
        QCoreApplication::processEvents();
    }
    // A keystroke is a millisecond or two, which other work on the machine
    // can double: the figures are the medians of the keystrokes, each
    // keystroke's ratio taken from its own two sides.
    if (ratios.empty())
        return;
    state.counters["ours_ms"] = benchphoto::median(oursTimes) * 1000;
    state.counters["bare_ms"] = benchphoto::median(bareTimes) * 1000;
    state.counters["query_ms"] = benchphoto::median(queryTimes) * 1000;
    state.counters["ratio"] = benchphoto::median(ratios);
}

void BM_SearchKeepingEveryRow(benchmark::State& state)
{
    searchKeystroke(state, QStringLiteral("img"), kItems);
}
void BM_SearchKeepingFewRows(benchmark::State& state)
{
    searchKeystroke(state, QStringLiteral("img_19"), 1'111);
}
BENCHMARK(BM_SearchKeepingEveryRow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchKeepingFewRows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
