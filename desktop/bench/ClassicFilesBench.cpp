// Listing, sorting and showing a 10,000-entry phone folder in the older
// window's files browser beside the same listing shown bare, in the same
// run, offscreen.
//
// The phone: the in-memory MTP phone (internal storage at /mnt/sdcard) with
// one folder of 10,000 entries (one in ten a folder), mounted with the
// device manager. Our side is the older window's Files page, shown at its
// storage's root, opening the folder in its browser: the engine's listing, the tree items with their texts, the sort by
// name and the outline's first paint, then a click on the size column's
// header to the next paint. The baseline is the same listing through the
// same engine call into a QStandardItemModel of the same four columns and
// texts, sorted by name without case, shown in a QTreeView, then sorted by
// size. Counters: ratio = ours / bare over both steps (goal at most 2), and
// each side's figures in milliseconds.
#include "BenchKept.h"
#include "BenchWindow.h"
#include "DCError.h"
#include "FilesOutlineModel.h"
#include "FilesOutlineView.h"
#include "InMemoryMtpSession.h"
#include "MTPDeviceInUncacheMode.h"
#include "OBLMainThread.h"
#include "PCDeviceMgr.h"
#include "PCFileAttr.h"
#include "PCMTPFileManager.h"
#include "PCSyncDevice.h"
#include "PCFilesBrowserViewController.h"
#include "PCFilesViewController.h"
#include "PCNavigationCenter.h"
#include "USBScanner.h"

#include <QHeaderView>
#include <QLocale>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

constexpr int kEntries = 10'000;
constexpr QSize kWindow{1000, 700};
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void spinUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
}

struct Fixture
{
    QTemporaryDir home;
    std::shared_ptr<InMemoryMtpSession> session = std::make_shared<InMemoryMtpSession>();
    std::shared_ptr<MTPDevice> device;
    PCSyncDevicePtr phone;

    Fixture()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        session->rawDevices = {{2, 7, USBScanner::makerVendorID(), 0x5678}};
        const quint32 internal = session->addStorage(3, QStringLiteral("/mnt##sdcard"));
        const quint32 folder = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Big"));
        for (int i = 0; i < kEntries; ++i) {
            // Names in no order, mixed case, so both sorts have work.
            const int key = (i * 7919) % kEntries;
            const QString name = QStringLiteral("%1ntry %2").arg(key % 3 ? u'e' : u'E').arg(key);
            if (i % 10 == 0)
                session->addFolder(internal, folder, name);
            else
                session->addFile(internal, folder, name + QStringLiteral(".txt"), QByteArray(1 + (key % 997), 'x'),
                                 1'400'000'000 + key * 60);
        }
        device = std::make_shared<MTPDeviceInUncacheMode>(QStringLiteral("SN0001"), 0x02100000, 1.0, session);
        static_cast<ADBDevice&>(*device).enableDevice(2.0);
        OBLError error;
        device->connect(&error);
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->setDeviceState(3);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
};

QString sizeText(quint64 size)
{
    if (size < 1024)
        return QString::asprintf("%llu bytes", static_cast<unsigned long long>(size));
    if (size < 1048576)
        return QString::asprintf("%.1f KB", double(size) / 1024.0);
    return QString::asprintf("%.1f MB", double(size) / 1048576.0);
}

struct Figures
{
    double shown = 0;
    double sort = 0;
    int rows = 0;
};

Figures ours(bench::Window& window)
{
    Figures figures;
    const auto page = OBLViewController::make<PCFilesViewController>();
    window.layout()->addWidget(page->view());
    page->setEnableFilesBrowser(true);
    page->activate();
    PCFilesBrowserViewController* browser = page->browserViewController();
    FilesOutlineView* outline = browser->deviceFilesOutlineView();
    spinUntil([&] { return outline->isVisible() && !browser->isListing(); });
    FilesTreeItemPtr big;
    for (const FilesTreeItemPtr& item : browser->rootArray()) {
        if (item->name() == QLatin1String("Big"))
            big = item;
    }
    bench::PaintWatch paints(outline, true);
    const auto start = Clock::now();
    browser->openAction(big);
    // The folder is listed on the page's worker: shown once the rows that
    // came with its answer are painted.
    spinUntil([&] { return !browser->isListing(); });
    const int paintsBeforeRows = paints.paints;
    spinUntil([&] { return paints.paints > paintsBeforeRows; });
    figures.shown = msSince(start);
    figures.rows = outline->filesModel()->rowCount();

    const int before = paints.paints;
    const auto sortStart = Clock::now();
    outline->header()->setSortIndicator(FilesOutlineModel::SizeColumn, Qt::AscendingOrder);
    outline->viewport()->update();
    spinUntil([&] { return paints.paints > before; });
    figures.sort = msSince(sortStart);
    page->deactivate();
    page->restoreView();
    window.layout()->removeWidget(page->view());
    page->view()->hide();
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
    return figures;
}

Figures bare(bench::Window& window)
{
    Figures figures;
    QTreeView view;
    QStandardItemModel model(0, 4);
    model.setSortRole(Qt::UserRole);
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    window.layout()->addWidget(&view);
    spinUntil([&] { return view.isVisible(); });
    bench::PaintWatch paints(&view, true);
    const auto start = Clock::now();
    const auto engine = PCMTPFileManager::sharedPCMTPFileManager();
    engine->setLoadStorage(1);
    OBLError error;
    const auto listed = engine->getItemsInFolder(QStringLiteral("/Big"), &error);
    const QLocale locale = QLocale::system();
    model.setRowCount(int(listed ? listed->size() : 0));
    int row = 0;
    for (const PCFileAttrPtr& attr : listed.value_or(QList<PCFileAttrPtr>())) {
        auto* name = new QStandardItem(attr->name());
        name->setData(attr->name().toCaseFolded(), Qt::UserRole);
        const bool folder = attr->isFolder();
        auto* date = new QStandardItem(folder ? QStringLiteral("--")
                                              : locale.toString(attr->lastModifiedDate().toLocalTime().date(),
                                                                QLocale::LongFormat));
        auto* size = new QStandardItem(folder ? QStringLiteral("--") : sizeText(attr->fileSize()));
        size->setData(folder ? 0ULL : qulonglong(attr->fileSize()), Qt::UserRole);
        model.setItem(row, 0, name);
        model.setItem(row, 1, date);
        model.setItem(row, 2, size);
        model.setItem(row, 3, new QStandardItem());
        ++row;
    }
    model.sort(0);
    spinUntil([&] { return paints.paints > 0; });
    figures.shown = msSince(start);
    figures.rows = model.rowCount();

    const int before = paints.paints;
    const auto sortStart = Clock::now();
    model.sort(2);
    view.viewport()->update();
    spinUntil([&] { return paints.paints > before; });
    figures.sort = msSince(sortStart);
    window.layout()->removeWidget(&view);
    return figures;
}

void BM_ClassicFilesListing(benchmark::State& state)
{
    static bench::Kept<Fixture> keptFixture;
    static bench::Kept<bench::Window> keptWindow(kWindow);
    bench::Window& window = *keptWindow;
    for (auto _ : state) {
        const Figures our = ours(window);
        const Figures base = bare(window);
        if (our.rows != kEntries || base.rows != kEntries)
            state.SkipWithError(QStringLiteral("listed %1 and %2 rows").arg(our.rows).arg(base.rows).toStdString().c_str());
        state.counters["ours_shown_ms"] = our.shown;
        state.counters["ours_sort_ms"] = our.sort;
        state.counters["bare_shown_ms"] = base.shown;
        state.counters["bare_sort_ms"] = base.sort;
        state.counters["ratio"] = (our.shown + our.sort) / (base.shown + base.sort);
    }
}
BENCHMARK(BM_ClassicFilesListing)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
