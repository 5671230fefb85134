// The engine's passes and state file against their baselines, measured in
// the same run:
// - incremental pass over unchanged pairs, 20,000 beside 2,000: counter
//   per_item_ratio = cost per item at 2,000 / cost per item at 20,000
//   (goal: at least 0.5, that is, per item within 2x);
// - bookmark pass over bookmarks three folders deep, 2,000 beside 200: the
//   same counter;
// - state file of 20,000 records, load and save beside a plain read and
//   write of the same bytes: ratio = plain / ours (goal: at least 0.5).
#include "BenchMain.h"
#include "BookmarkTreeNode.h"
#include "MemoryStoreIO.h"
#include "QXPlugin.h"

#include "WSBrowserBookmarkZelto.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <malloc.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs a pass on the calling thread, as the worker would.
class BenchPlugin : public QXPlugin
{
public:
    ~BenchPlugin() override { exit(); }
    bool IsOK() override { return true; }

    template<class Pass>
    void runPass(std::unique_ptr<IQXIO> pc, std::unique_ptr<IQXIO> ph, Pass pass)
    {
        m_ioPC = std::move(pc);
        m_ioPH = std::move(ph);
        m_Status = statusRunning;
        pass(*this);
        m_ioPC.reset();
        m_ioPH.reset();
    }
};

struct PairedStores
{
    MemoryStore pc;
    MemoryStore ph;
    std::unique_ptr<QXBackList> state;

    explicit PairedStores(int n) : state(std::make_unique<QXBackList>(n))
    {
        ph.nextID = 1;
        for (int i = 0; i < n; ++i) {
            const QString content = QStringLiteral("Contact %1").arg(i);
            QxBackItem pair;
            pair.nIDPC = pc.add(content);
            pair.ldtPC = pc.items.last().stamp;
            pair.nIDPH = ph.add(content);
            pair.ldtPH = ph.items.last().stamp;
            state->f_AddItem(&pair);
        }
    }
};

double incrementalSeconds(int n, BenchPlugin& plugin)
{
    PairedStores stores(n);
    const auto start = Clock::now();
    plugin.runPass(std::make_unique<MemoryStoreIO>(&stores.pc, MemoryStoreIO::Side::PC),
                   std::make_unique<MemoryStoreIO>(&stores.ph, MemoryStoreIO::Side::PH),
                   [&](QXPlugin& p) { benchmark::DoNotOptimize(p.f_MulDo(stores.state.get(), 2)); });
    return secondsSince(start);
}

void BM_IncrementalPassUnchangedPairs(benchmark::State& state)
{
    BenchPlugin plugin;
    // Once untimed: the first touch of fresh memory is not the pass's cost.
    incrementalSeconds(20'000, plugin);
    double large = 0;
    double small = 0;
    for (auto _ : state) {
        large += incrementalSeconds(20'000, plugin);
        small += incrementalSeconds(2'000, plugin);
    }
    state.counters["us_per_item_20000"] = large / state.iterations() / 20'000 * 1e6;
    state.counters["us_per_item_2000"] = small / state.iterations() / 2'000 * 1e6;
    state.counters["per_item_ratio"] = (small / 2'000) / (large / 20'000);
}
BENCHMARK(BM_IncrementalPassUnchangedPairs)->Unit(benchmark::kMillisecond)->Iterations(10);

// A bookmark side: a tree three folders deep whose bookmarks are the items;
// content look-ups go through an index, as a store's own would.
class TreeIO : public IQXIO
{
public:
    TreeIO(int bookmarks, qint64 firstID)
    {
        root = BookmarkTreeNode::initWithBookMark();
        qint64 id = firstID;
        const int perFolder = std::max(1, bookmarks / 100);
        for (int a = 0; a < 10; ++a) {
            const auto top = root->addSubNode(makeBookmark(id++, QStringLiteral("Top %1").arg(a), {}, true));
            for (int b = 0; b < 10; ++b) {
                const auto mid = top->addSubNode(makeBookmark(id++, QStringLiteral("Mid %1").arg(b), {}, true));
                for (int c = 0; c < perFolder; ++c) {
                    const QString url = QStringLiteral("http://example.org/%1/%2/%3").arg(a).arg(b).arg(c);
                    nodes.append(mid->addSubNode(makeBookmark(id++, QStringLiteral("Page"), url, false)));
                }
            }
        }
        for (int i = 0; i < nodes.size(); ++i)
            byUrl.insert(nodes.at(i)->url().toLower(), i);
    }
    static std::shared_ptr<WSBrowserBookmarkZelto> makeBookmark(qint64 id, const QString& title, const QString& url,
                                                                bool folder)
    {
        auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
        bookmark->set_ID(id);
        bookmark->setTitle(title);
        if (!url.isEmpty())
            bookmark->setUrl(url);
        bookmark->setFolder(folder);
        return bookmark;
    }

    std::unique_ptr<QXBackList> f_GetEditList() override
    {
        auto list = std::make_unique<QXBackList>(nodes.size());
        for (const BookmarkTreeNodePtr& node : nodes) {
            QxBackItem record;
            record.nIDPC = record.nIDPH = node->nId;
            list->f_AddItem(&record);
        }
        return list;
    }
    std::any f_Get(qint64, qint64 nindex) override { return nodes.value(nindex); }
    qint64 f_FindItem(const std::any& item, QXBackList* list) override
    {
        const auto* node = std::any_cast<BookmarkTreeNodePtr>(&item);
        const qint64 i = node ? byUrl.value((*node)->url().toLower(), -1) : -1;
        if (i < 0 || list->f_GetBackByIndex(i)->nUse == 1 || !BookmarkTreeNode::same(nodes.at(i), *node))
            return -1;
        return i;
    }
    bool f_IsOK() override { return true; }
    QString f_GetID() override { return QStringLiteral("tree"); }

    BookmarkTreeNodePtr root;
    QList<BookmarkTreeNodePtr> nodes;
    QHash<QString, qint64> byUrl;
};

double bookmarkSeconds(int n, BenchPlugin& plugin)
{
    auto pc = std::make_unique<TreeIO>(n, 1);
    auto ph = std::make_unique<TreeIO>(n, 100'000);
    const auto start = Clock::now();
    // No saved tree: every item is new to both sides; matched pairs are
    // left alone by rule 4, so the pass only walks and matches.
    plugin.runPass(std::move(pc), std::move(ph), [](QXPlugin& p) { p.f_NOID(4, QString(), true); });
    return secondsSince(start);
}

void BM_BookmarkPassThreeFoldersDeep(benchmark::State& state)
{
    BenchPlugin plugin;
    double large = 0;
    double small = 0;
    for (auto _ : state) {
        large += bookmarkSeconds(2'000, plugin);
        small += bookmarkSeconds(200, plugin);
    }
    state.counters["us_per_item_2000"] = large / state.iterations() / 2'000 * 1e6;
    state.counters["us_per_item_200"] = small / state.iterations() / 200 * 1e6;
    state.counters["per_item_ratio"] = (small / 200) / (large / 2'000);
}
BENCHMARK(BM_BookmarkPassThreeFoldersDeep)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StateFileLoadAndSave(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString ours = folder.filePath(QStringLiteral("ours_V3.xml"));
    const QString plain = folder.filePath(QStringLiteral("plain.bin"));
    PairedStores stores(20'000);
    stores.state->f_SaveFile(ours);
    double oursSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const QXBackList loaded(ours);
        benchmark::DoNotOptimize(loaded.f_Count());
        loaded.f_SaveFile(ours);
        oursSeconds += secondsSince(start);

        start = Clock::now();
        QByteArray bytes;
        {
            QFile in(ours);
            if (in.open(QIODevice::ReadOnly))
                bytes = in.readAll();
        }
        benchmark::DoNotOptimize(bytes.size());
        {
            QFile out(plain);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(bytes);
        }
        plainSeconds += secondsSince(start);
    }
    state.counters["ours_ms"] = oursSeconds / state.iterations() * 1e3;
    state.counters["plain_ms"] = plainSeconds / state.iterations() * 1e3;
    state.counters["ratio"] = plainSeconds / oursSeconds;
}
BENCHMARK(BM_StateFileLoadAndSave)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    // Keep freed memory in the process: on a virtual machine the first touch
    // of fresh pages costs more than the passes themselves, and only large
    // blocks would come fresh on every iteration. Both sizes then measure
    // the engine's own work per item.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
