// The media store beside bare SQLite on the same rows, in the same run:
// 100,000 records inserted in one batch, then fetched one by one by ID and
// all together by class. Counters: ours_per_s, bare_per_s and
// ratio = ours / bare (1: as fast as hand-written SQLite). The bare code
// binds and reads the same 28 columns into a plain struct, on a store file
// of the same layout with the same pragmas.
#include "BenchMain.h"
#include "OBLError.h"
#include "PCCoreDataMgr.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr int kRecords = 100'000;
constexpr int kLookups = 20'000;
const QString kClasses[] = {QStringLiteral("object.item.videoItem.movie"),
                            QStringLiteral("object.item.audioItem.musicTrack"),
                            QStringLiteral("object.item.imageItem.photo")};

PCMediaFields makeRecord(int i)
{
    PCMediaFields f;
    f.mediaID = QStringLiteral("5DF05449-EED7-40D0-803D-%1").arg(i, 12, 10, QLatin1Char('0'));
    f.mediaParentID = QStringLiteral("5DF05449-EED7-40D0-803D-53BA55E2B584");
    f.mediaRootID = f.mediaParentID;
    f.mediaProtocol = QStringLiteral("http-get:*:audio/mpeg:DLNA.ORG_PN=MP3");
    f.mediaName = QStringLiteral("Song number %1").arg(i);
    f.mediaPath = QStringLiteral("/home/user/Music/Artist %1/Album/Song number %2.mp3").arg(i % 100).arg(i);
    f.mediaClass = kClasses[i % 3];
    f.mediaSize = 3'000'000 + i;
    f.mediaAlbum = QStringLiteral("Album %1").arg(i % 500);
    f.mediaArtist = QStringLiteral("Artist %1").arg(i % 100);
    f.mediaDuration = 180'000.0 + i;
    f.mediaGenre = QStringLiteral("Rock");
    f.mediaDate = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000LL + i * 1000LL);
    f.mediaMonthYearDate = QStringLiteral("September, 2020");
    f.mediaRes = QString();
    f.mediaTrackNumber = i % 20;
    f.mediaBitrate = 320;
    f.mediaSample = 44100;
    f.mediaType = i % 3;
    f.mediaThumbnail = 1;
    f.mediaLongitude = QStringLiteral("255.000000");
    f.mediaLatitude = QStringLiteral("255.000000");
    f.mediaCityAndCountry = QString();
    f.mediaRating = 0;
    f.mediaPlayFrequency = 0;
    f.mediaImportDate = f.mediaDate;
    f.mediaReleaseDate = QStringLiteral("2020");
    f.mediaOriginalDate = f.mediaDate;
    return f;
}

// The bare side: what hand-written SQLite code reads a record into.
struct BareRecord
{
    std::optional<std::string> text[21];
    std::optional<long long> integers[9];
    std::optional<double> reals[4];
};

QString columnsText()
{
    return PCDBFile::columnNames().join(QStringLiteral(", ")) + QStringLiteral(", mediaPathKey");
}

class Bare
{
public:
    explicit Bare(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    ~Bare() { sqlite3_close_v2(m_db); }

    void insertAll(const std::vector<PCMediaFields>& records)
    {
        const QString marks = QStringLiteral("?").repeated(1) + QStringLiteral(", ?").repeated(28);
        const QByteArray sql = QStringLiteral("INSERT INTO MediaFile (%1) VALUES (%2)").arg(columnsText(), marks).toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const PCMediaFields& r : records) {
            int column = 1;
            PCMediaFields::forEach(r, [&](const char*, const auto& field) { bind(st, column++, field); });
            const QByteArray key = r.mediaPath->normalized(QString::NormalizationForm_C).toCaseFolded().toUtf8();
            sqlite3_bind_text(st, column, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
    }

    std::vector<BareRecord> select(const char* where, const std::string& value)
    {
        const QByteArray sql = QStringLiteral("SELECT id, %1 FROM MediaFile WHERE %2")
                                   .arg(PCDBFile::columnNames().join(QStringLiteral(", ")), QLatin1StringView(where))
                                   .toUtf8();
        sqlite3_stmt*& st = m_selects[sql.toStdString()];
        if (!st)
            sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, value.data(), int(value.size()), SQLITE_TRANSIENT);
        std::vector<BareRecord> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            BareRecord rec;
            int t = 0, n = 0, d = 0;
            for (int c = 1; c <= 28; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    rec.integers[n++ % 9] = sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    rec.reals[d++ % 4] = sqlite3_column_double(st, c);
                    break;
                default:
                    rec.text[t++ % 21] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                     size_t(sqlite3_column_bytes(st, c)));
                }
            }
            rows.push_back(std::move(rec));
        }
        sqlite3_reset(st);
        return rows;
    }

    void finalize()
    {
        for (auto& [sql, st] : m_selects)
            sqlite3_finalize(st);
        m_selects.clear();
    }

private:
    static void bind(sqlite3_stmt* st, int column, const std::optional<QString>& v)
    {
        if (!v)
            sqlite3_bind_null(st, column);
        else {
            const QByteArray utf8 = v->toUtf8();
            sqlite3_bind_text(st, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    template<class N>
    static void bind(sqlite3_stmt* st, int column, const std::optional<N>& v)
    {
        if (!v)
            sqlite3_bind_null(st, column);
        else if constexpr (std::is_floating_point_v<N>)
            sqlite3_bind_double(st, column, *v);
        else
            sqlite3_bind_int64(st, column, *v);
    }
    static void bind(sqlite3_stmt* st, int column, const std::optional<QDateTime>& v)
    {
        if (!v)
            sqlite3_bind_null(st, column);
        else
            sqlite3_bind_double(st, column, double(v->toMSecsSinceEpoch()) / 1000.0);
    }

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_selects;
};

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void setRatio(benchmark::State& state, double ours, double bare)
{
    state.counters["ours_per_s"] = ours;
    state.counters["bare_per_s"] = bare;
    state.counters["ratio"] = ours / bare;
}

// One run: both sides insert the same rows into fresh files of the store's
// layout, then look them up.
void BM_StoreRecords(benchmark::State& state)
{
    const int mode = int(state.range(0)); // 0 insert, 1 by ID, 2 by class
    std::vector<PCMediaFields> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        records.push_back(makeRecord(i));
    std::mt19937 generator(7);
    std::vector<int> lookups(kLookups);
    for (int& index : lookups)
        index = int(generator() % kRecords);

    for (auto _ : state) {
        QTemporaryDir dir;
        const QString oursFile = dir.filePath(QStringLiteral("ours.db3"));
        const QString bareFile = dir.filePath(QStringLiteral("bare.db3"));
        { PCCoreDataMgr layout(bareFile); }
        PCCoreDataMgr store(oursFile);
        Bare bare(bareFile);

        auto start = std::chrono::steady_clock::now();
        for (const PCMediaFields& r : records)
            store.insertNewObject(r);
        OBLError error;
        store.save(nullptr, &error);
        const double oursInsert = seconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        bare.insertAll(records);
        const double bareInsert = seconds(std::chrono::steady_clock::now() - start);
        if (mode == 0) {
            setRatio(state, kRecords / oursInsert, kRecords / bareInsert);
            continue;
        }

        size_t oursFound = 0;
        size_t bareFound = 0;
        double oursTime = 0;
        double bareTime = 0;
        if (mode == 1) {
            start = std::chrono::steady_clock::now();
            for (const int index : lookups)
                oursFound += store.fetchMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaID"), *records[index].mediaID)).size();
            oursTime = seconds(std::chrono::steady_clock::now() - start);
            start = std::chrono::steady_clock::now();
            for (const int index : lookups)
                bareFound += bare.select("mediaID = ? AND NOT (mediaRootID IS NOT NULL AND mediaRootID GLOB '*<flag=1>')",
                                         records[index].mediaID->toStdString())
                                 .size();
            bareTime = seconds(std::chrono::steady_clock::now() - start);
            setRatio(state, kLookups / oursTime, kLookups / bareTime);
        } else {
            start = std::chrono::steady_clock::now();
            for (const QString& mediaClass : kClasses)
                oursFound += store.fetchMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaClass"), mediaClass)).size();
            oursTime = seconds(std::chrono::steady_clock::now() - start);
            start = std::chrono::steady_clock::now();
            for (const QString& mediaClass : kClasses)
                bareFound += bare.select("mediaClass = ? AND NOT (mediaRootID IS NOT NULL AND mediaRootID GLOB '*<flag=1>')",
                                         mediaClass.toStdString())
                                 .size();
            bareTime = seconds(std::chrono::steady_clock::now() - start);
            setRatio(state, kRecords / oursTime, kRecords / bareTime);
        }
        bare.finalize();
        if (oursFound != bareFound)
            state.SkipWithError("the two sides found different records");
    }
}
BENCHMARK(BM_StoreRecords)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"insert0_byID1_byClass2"})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
