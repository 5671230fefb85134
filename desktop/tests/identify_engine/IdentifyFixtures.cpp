#include "IdentifyFixtures.h"
#include "MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace identifytest {

const char* const kTocSingle = "150 20000 40000 60000 80000 100000 120000 140000";
const char* const kTocShared = "150 30000 60000 90000";
const char* const kTocNoTracks = "150 11111 22222";

namespace {

// The child's error output stays the test's.
bool run(const QString& program, const QStringList& arguments)
{
    if (!MediaFixtures::runProgram(program, arguments, true)) {
        ADD_FAILURE() << qPrintable(program) << " failed";
        return false;
    }
    return true;
}

// A tune of its own for each song: 60 notes of 0.4 s drawn from three
// octaves, plucked or held.
QStringList tune(int song)
{
    std::mt19937 random(unsigned(1000 + song));
    QStringList arguments;
    for (int note = 0; note < 60; ++note) {
        if (note > 0)
            arguments << QStringLiteral(":");
        const double frequency = 110.0 * std::pow(2.0, double(random() % 36) / 12.0);
        arguments << QStringLiteral("synth") << QStringLiteral("0.4")
                  << (random() % 2 ? QStringLiteral("pluck") : QStringLiteral("sine")) << QString::number(frequency);
    }
    return arguments;
}

QJsonObject track(const Songs& songs, int index, bool withArtistAndGenre)
{
    QJsonObject object{{QStringLiteral("file"), songs.mp3s[index]},
                       {QStringLiteral("number"), index + 1},
                       {QStringLiteral("title"), songs.titles[index]},
                       {QStringLiteral("duration"), 24000}};
    if (withArtistAndGenre) {
        object.insert(QStringLiteral("artist"), QStringLiteral("Track Artist %1").arg(index));
        object.insert(QStringLiteral("genre"), QStringLiteral("Track Genre"));
    }
    return object;
}

class SongsEnvironment : public testing::Environment
{
public:
    void TearDown() override { folder.reset(); }
    std::unique_ptr<QTemporaryDir> folder;
};

SongsEnvironment* g_environment = nullptr;

std::unique_ptr<Songs> makeSongs()
{
    g_environment = static_cast<SongsEnvironment*>(testing::AddGlobalTestEnvironment(new SongsEnvironment));
    g_environment->folder = std::make_unique<QTemporaryDir>();
    auto songs = std::make_unique<Songs>();
    songs->folder = g_environment->folder->path();
    songs->catalogue = songs->folder + QStringLiteral("/catalogue.db");
    for (int i = 0; i < kSongs; ++i) {
        const QString wav = songs->folder + QStringLiteral("/song%1.wav").arg(i, 2, 10, QLatin1Char('0'));
        const QString mp3 = songs->folder + QStringLiteral("/song%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
        if (!run(QStringLiteral("sox"), QStringList{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                     QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                                     QStringLiteral("16"), wav}
                                             + tune(i))
            || !run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav, mp3}))
            return nullptr;
        songs->wavs << wav;
        songs->mp3s << mp3;
        songs->titles << QStringLiteral("Song %1").arg(i);
    }
    QFile cover(songs->folder + QStringLiteral("/cover.jpg"));
    if (!cover.open(QIODevice::WriteOnly) || cover.write("\xff\xd8\xff\xe0 a small cover") < 0)
        return nullptr;
    cover.close();

    QJsonArray first, second, third, shared;
    for (int i = 0; i < 6; ++i)
        first.append(track(*songs, i, true));
    // The second album's tracks name neither artist nor genre.
    for (int i = 6; i < 10; ++i)
        second.append(track(*songs, i, false));
    for (int i = 10; i < 12; ++i)
        third.append(track(*songs, i, true));
    const QJsonObject manifest{
        {QStringLiteral("albums"),
         QJsonArray{
             QJsonObject{{QStringLiteral("artist"), QStringLiteral("First Artist")},
                         {QStringLiteral("title"), QStringLiteral("First Album")},
                         {QStringLiteral("date"), QStringLiteral("2001")},
                         {QStringLiteral("genre"), QStringLiteral("First Genre")},
                         {QStringLiteral("toc"), QString::fromLatin1(kTocSingle)},
                         {QStringLiteral("cover"), QStringLiteral("cover.jpg")},
                         {QStringLiteral("tracks"), first}},
             QJsonObject{{QStringLiteral("artist"), QStringLiteral("Second Artist")},
                         {QStringLiteral("title"), QStringLiteral("Second Album")},
                         {QStringLiteral("genre"), QStringLiteral("Second Genre")},
                         {QStringLiteral("cover"), QStringLiteral("cover.jpg")},
                         {QStringLiteral("coverType"), 21},
                         {QStringLiteral("tracks"), second}},
             QJsonObject{{QStringLiteral("artist"), QStringLiteral("Shared Artist")},
                         {QStringLiteral("title"), QStringLiteral("Shared One")},
                         {QStringLiteral("genre"), QStringLiteral("Shared Genre")},
                         {QStringLiteral("toc"), QString::fromLatin1(kTocShared)},
                         {QStringLiteral("tracks"), third}},
             QJsonObject{{QStringLiteral("title"), QStringLiteral("Shared Two")},
                         {QStringLiteral("toc"), QString::fromLatin1(kTocShared)}},
             QJsonObject{{QStringLiteral("title"), QStringLiteral("No Tracks")},
                         {QStringLiteral("toc"), QString::fromLatin1(kTocNoTracks)}},
         }}};
    QFile manifestFile(songs->folder + QStringLiteral("/manifest.json"));
    if (!manifestFile.open(QIODevice::WriteOnly) || manifestFile.write(QJsonDocument(manifest).toJson()) < 0)
        return nullptr;
    manifestFile.close();
    if (!run(QStringLiteral(MUSICID_CATALOGUE_TOOL),
             {QStringLiteral("--catalogue"), songs->catalogue, manifestFile.fileName()}))
        return nullptr;
    return songs;
}

} // namespace

const Songs* songs()
{
    static const std::unique_ptr<Songs> made = makeSongs();
    return made.get();
}

void useCatalogue()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbilo"), QStringLiteral("Orbilo"))
        .setValue(QStringLiteral("MusicIdCatalogue"), songs()->catalogue);
}

QString wide24BitCopy(const QString& folder)
{
    const QString copy = folder + QStringLiteral("/wide.wav");
    run(QStringLiteral("sox"), {songs()->wavs[0], QStringLiteral("-b"), QStringLiteral("24"), copy});
    return copy;
}

void RecordingDelegate::gracenoteTaskReceived(bool, const GracenoteItem& track)
{
    std::unique_lock lock(m_mutex);
    m_received.push_back(track);
    if (m_hold && !m_held) {
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
}

void RecordingDelegate::gracenoteTaskFinished(const QList<PCMusiceNode>& songs)
{
    const std::scoped_lock lock(m_mutex);
    m_finished.push_back(songs);
}

void RecordingDelegate::gracenoteTaskFinishedCode(qint64 code)
{
    const std::scoped_lock lock(m_mutex);
    m_codes.push_back(code);
}

void RecordingDelegate::gracenoteFailed(const QString& error)
{
    const std::scoped_lock lock(m_mutex);
    m_failures << error;
}

std::vector<GracenoteItem> RecordingDelegate::received() const
{
    const std::scoped_lock lock(m_mutex);
    return m_received;
}

std::vector<QList<PCMusiceNode>> RecordingDelegate::finished() const
{
    const std::scoped_lock lock(m_mutex);
    return m_finished;
}

std::vector<qint64> RecordingDelegate::codes() const
{
    const std::scoped_lock lock(m_mutex);
    return m_codes;
}

QStringList RecordingDelegate::failures() const
{
    const std::scoped_lock lock(m_mutex);
    return m_failures;
}

void RecordingDelegate::holdFirstResult()
{
    const std::scoped_lock lock(m_mutex);
    m_hold = true;
}

bool RecordingDelegate::waitUntilHeld()
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(120), [this] { return m_held; });
}

void RecordingDelegate::open()
{
    const std::scoped_lock lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
}

} // namespace identifytest
