#pragma once
// What a scripted device does when it is called: a table of rows, each
// naming an operation (its C++ name) and when it applies (the n-th call,
// every call from the n-th on, calls with matching arguments, or the next
// call only), and what the call then does: wait on the clock in force, wait
// at a gate the test opens, let the phone vanish (`available` turns false),
// run a side effect, then answer a value, fail with an error, replay a
// callback sequence to the delegate of an engine entry, or leave the call to
// the device's backing behaviour. Every call is logged with its arguments
// as texts, its thread and the clock's time.
#include "OBLClock.h"
#include "OBLError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

class DevicePlaylist;

// Holds the calls that reach it until the test opens it.
class DeviceGate
{
public:
    void open();
    bool isOpen() const;
    // Blocks until the gate is open; false when the clock in force was
    // interrupted first (quit).
    bool pass();
    // Calls that reached the gate so far.
    int arrivals() const;
    // Blocks (in real time, at most realLimit) until count calls reached it.
    bool waitForArrivals(int count, std::chrono::milliseconds realLimit = std::chrono::seconds(20)) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_open = false;
    int m_arrivals = 0;
};

// One callback of an engine run as a delegate hears it: the start, one item
// (a song, a file: before it the delegate is asked whether to go on, after
// it told how it went) or the finish.
struct DeviceCallback
{
    enum class Kind { Start, Item, Finish };
    Kind kind = Kind::Item;
    // The item's record (a song), or what the start or finish carries (an
    // operation code, a byte count); the binding decides.
    QVariant value{};
    // What the item or the finish reports.
    OBLError error{};
};
using DeviceCallbackSequence = QList<DeviceCallback>;

// How one delegate protocol hears a replayed sequence. Items count from 1;
// the total is the number of items in the sequence.
struct DeviceCallbackBinding
{
    std::function<void(const DeviceCallback& start)> started;
    // Asked before each item: false cancels the run.
    std::function<bool(const DeviceCallback& item, qint64 current, qint64 total)> asking;
    std::function<void(const DeviceCallback& item, qint64 current, qint64 total, const OBLError& error)> done;
    std::function<void(const DeviceCallback& finish, const OBLError& error)> finished;
    // Whether the item the delegate refused is still reported (with the
    // cancel error) before the finish.
    bool reportsCancelledItem = true;
};

struct DeviceScriptRow
{
    using Effect = std::function<void(const QStringList& arguments)>;

    QString operation{};
    // Only the n-th call of the operation (counted from 1); 0 for any.
    int atCall = 0;
    // The n-th call and every later one; 0 for any.
    int fromCall = 0;
    // Calls whose arguments (as texts) are these; "*" matches any one. An
    // empty list matches every call.
    QStringList arguments{};
    // The row answers one call only.
    bool once = false;

    // What the call does, in this order.
    std::chrono::milliseconds delay{0};
    std::shared_ptr<DeviceGate> gate{};
    bool vanish = false;
    Effect effect{};
    // The answer: a value; an error (the call fails with it: false, null,
    // nothing, unless a value is given too); a sequence replayed to an
    // engine entry's delegate. A row with none of these (and no vanish)
    // leaves the call to the backing behaviour once its waits are over.
    QVariant answer{};
    OBLError error{};
    DeviceCallbackSequence replay{};
};

struct DeviceCall
{
    QString operation;
    QStringList arguments{};
    std::thread::id thread;
    OBLClock::TimePoint time;

    // "getFile(/host/a.mp3, /sdcard/a.mp3)"
    QString text() const;
};
// Moved as bytes when the call log grows.
Q_DECLARE_TYPEINFO(DeviceCall, Q_RELOCATABLE_TYPE);

class DeviceScript
{
public:
    struct Outcome
    {
        // Whether the script decided the call (else the backing does).
        bool answered = false;
        QVariant answer;
        OBLError error;
        DeviceCallbackSequence replay;

        bool replays() const { return !replay.isEmpty(); }
    };

    // vanish: makes the device unavailable.
    explicit DeviceScript(std::function<void()> vanish);

    // Rows are tried in the order they were added; the first that applies
    // decides the call.
    void add(DeviceScriptRow row);
    void add(std::initializer_list<DeviceScriptRow> rows);
    void clearRows();
    void clearRows(const QString& operation);

    QList<DeviceCall> callLog() const;
    void clearCalls();

    // Logs the call, runs what the first applying row asks for (waits,
    // vanish, effect) and says how the call ends.
    Outcome ask(const QString& operation, const QStringList& arguments);

    // An operation's result: the script's answer converted to Result (a
    // failure's empty result when only an error or a vanish was scripted,
    // with the error set), or the backing's when the script leaves the call.
    template<class Result, class Backing>
    Result run(const QString& operation, const QStringList& arguments, OBLError* error, Backing&& backing);

    // Plays a sequence to a delegate. When the delegate refuses an item the
    // rest is skipped and the finish carries "DCDomain" code 1 (a finish is
    // sent even when the sequence has none).
    static void play(const DeviceCallbackSequence& sequence, const DeviceCallbackBinding& binding);

    // Arguments as the log shows them.
    static QString text(const QString& value) { return value; }
    static QString text(bool value);
    template<class Number>
        requires(std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>)
    static QString text(Number value)
    {
        return QString::number(value);
    }
    static QString text(const QStringList& value);
    // Its keys.
    static QString text(const QVariantMap& value);
    // Its name.
    static QString text(const std::shared_ptr<DevicePlaylist>& playlist);

private:
    static void setOutcomeError(OBLError* error, const Outcome& outcome);

    const std::function<void()> m_vanish;
    mutable std::mutex m_lock;
    QList<DeviceScriptRow> m_rows;
    QList<bool> m_used;
    std::map<QString, int> m_callCounts;
    QList<DeviceCall> m_calls;
};

namespace DeviceScriptDetail {

template<class T>
struct Value
{
    static T from(const QVariant& value) { return value.value<T>(); }
};
template<>
struct Value<bool>
{
    static bool from(const QVariant& value) { return value.toBool(); }
};
template<>
struct Value<QStringList>
{
    static QStringList from(const QVariant& value) { return value.toStringList(); }
};
template<>
struct Value<QVariantMap>
{
    static QVariantMap from(const QVariant& value) { return value.toMap(); }
};
template<class T>
struct Value<std::optional<T>>
{
    static std::optional<T> from(const QVariant& value)
    {
        if (!value.isValid())
            return std::nullopt;
        return Value<T>::from(value);
    }
};

} // namespace DeviceScriptDetail

template<class Result, class Backing>
Result DeviceScript::run(const QString& operation, const QStringList& arguments, OBLError* error, Backing&& backing)
{
    const Outcome outcome = ask(operation, arguments);
    if (!outcome.answered)
        return backing();
    setOutcomeError(error, outcome);
    if constexpr (std::is_void_v<Result>)
        return;
    else if (!outcome.answer.isValid())
        return Result{};
    else
        return DeviceScriptDetail::Value<Result>::from(outcome.answer);
}
