#pragma once
// The pure parts of flashing, apart from processes and threads so they can
// be tested and fuzzed on their own: reading the flashing tool's output
// lines (its transfer phases, the sizes it announces) into a progress
// estimate, judging a flash's outcome from its last lines, and matching a
// package's "android-info.txt" against the phone's CID and MID.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class FlashOutputAnalysis
{
public:
    // Transfer phases of the tool (FlashRomManager::fastbootStatus()).
    enum Transfer : int { Sending = 4, Writing = 5, SendingConfirmed = 6, WritingConfirmed = 7 };

    // One analysis run's state.
    struct State
    {
        int transferPhase = Sending;
        long long imageCount = 1;
        long long blockIndex = 0;
        long long currentSize = 0;
        long long done = 0;
        bool sending = false;
        bool writing = false;
        bool largeImage = false;
        int tick = 0;
    };

    // One output line; flashPhase is the flash manager's phase now. True
    // when the line shows a transfer broke off (the flash phase must become
    // failed). The log texts the line calls for are appended to log.
    static bool examineLine(State& state, int flashPhase, const QString& line, QStringList& log);
    // One 0.1-second turn after the lines: an estimate about once a second
    // while a block is sent or written (the value for the shown progress),
    // else nothing.
    static std::optional<long long> turn(State& state, int flashPhase, QStringList& log);
    // The shown progress for a value in a flash phase, never below the
    // last shown one and never above 99.
    static long long shownProgress(int flashPhase, long long value, long long lastShown);

    // The digits from position on, blanks before them skipped; -1 when there
    // are none.
    static long long numberInString(const QString& text, qsizetype position);

    // Whether the tool's output lines tell of a successful flash (before the
    // analysis's own verdict); log gets the hint of a phone lost mid-flash.
    static bool judgeOutcome(const QStringList& lines, QStringList& log);

    // The platform's LIKE: * any run of characters, ? one; the case counts.
    static bool likeMatch(const QString& pattern, const QString& text);
    // Whether the text of "android-info.txt" accepts the phone: its CID
    // (unless accepted in advance) by a "cidnum:" line, its MID by a
    // "modelid:" line.
    static bool androidInfoAccepts(const QByteArray& text, const QString& cid, const QString& mid, bool cidAccepted);
};
