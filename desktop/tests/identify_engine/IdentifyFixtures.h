#pragma once
// Twelve songs made by sox (WAV) and lame (MP3), and a catalogue that the
// catalogue tool fills from the MP3s: three albums with covers, an album
// without tracks and two albums that share a table of contents. Made once
// per test program, removed at its end.
#include "GracenoteItem.h"
#include "PCGracnoteTaskMgr.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace identifytest {

constexpr int kSongs = 12;

struct Songs
{
    QString folder;
    QString catalogue;
    QStringList wavs; // song i as sox made it
    QStringList mp3s; // the same through lame
    QStringList titles;
};

// Null when the fixtures could not be made (the failure is reported).
const Songs* songs();

// The tables of contents the catalogue knows.
extern const char* const kTocSingle;   // the first album
extern const char* const kTocShared;   // two albums; the first is "Shared One"
extern const char* const kTocNoTracks; // an album without tracks

// Points the "MusicIdCatalogue" setting at the fixture catalogue.
void useCatalogue();

// A 24-bit copy of song 0.
QString wide24BitCopy(const QString& folder);

// What a manager's delegate heard, from any thread.
class RecordingDelegate : public PCGracnoteTaskMgrDelegate
{
public:
    bool foreground = true;
    std::atomic<bool> pause{false};

    bool gracenoteTaskNeedPause() override { return pause.load(); }
    bool getSongInfoState() override { return foreground; }
    void gracenoteTaskReceived(bool cd, const GracenoteItem& track) override;
    void gracenoteTaskFinished(const QList<PCMusiceNode>& songs) override;
    void gracenoteTaskFinishedCode(qint64 code) override;
    void gracenoteFailed(const QString& error) override;

    std::vector<GracenoteItem> received() const;
    std::vector<QList<PCMusiceNode>> finished() const;
    std::vector<qint64> codes() const;
    QStringList failures() const;

    // Holds the first result's call until open() (for stops during a match).
    void holdFirstResult();
    bool waitUntilHeld();
    void open();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<GracenoteItem> m_received;
    std::vector<QList<PCMusiceNode>> m_finished;
    std::vector<qint64> m_codes;
    QStringList m_failures;
    bool m_hold = false, m_held = false, m_open = false;
};

} // namespace identifytest
