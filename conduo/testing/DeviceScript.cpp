#include "DeviceScript.h"

#include "DCError.h"
#include "DevicePlaylist.h"

#include <QStringView>

void DeviceGate::open()
{
    {
        const std::scoped_lock lock(m_lock);
        m_open = true;
    }
    m_changed.notify_all();
}

bool DeviceGate::isOpen() const
{
    const std::scoped_lock lock(m_lock);
    return m_open;
}

bool DeviceGate::pass()
{
    const std::shared_ptr<OBLClock> clock = OBLClock::current();
    std::unique_lock lock(m_lock);
    ++m_arrivals;
    m_changed.notify_all();
    return clock->wait(lock, m_changed, [this] { return m_open; });
}

int DeviceGate::arrivals() const
{
    const std::scoped_lock lock(m_lock);
    return m_arrivals;
}

bool DeviceGate::waitForArrivals(int count, std::chrono::milliseconds realLimit) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, realLimit, [&] { return m_arrivals >= count; });
}

QString DeviceCall::text() const
{
    return operation + u'(' + arguments.join(QStringLiteral(", ")) + u')';
}

DeviceScript::DeviceScript(std::function<void()> vanish) : m_vanish(std::move(vanish)) {}

void DeviceScript::add(DeviceScriptRow row)
{
    const std::scoped_lock lock(m_lock);
    m_rows.append(std::move(row));
    m_used.append(false);
}

void DeviceScript::add(std::initializer_list<DeviceScriptRow> rows)
{
    for (const DeviceScriptRow& row : rows)
        add(row);
}

void DeviceScript::clearRows()
{
    const std::scoped_lock lock(m_lock);
    m_rows.clear();
    m_used.clear();
}

void DeviceScript::clearRows(const QString& operation)
{
    const std::scoped_lock lock(m_lock);
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (m_rows.at(i).operation == operation) {
            m_rows.removeAt(i);
            m_used.removeAt(i);
        }
    }
}

QList<DeviceCall> DeviceScript::callLog() const
{
    const std::scoped_lock lock(m_lock);
    return m_calls;
}

void DeviceScript::clearCalls()
{
    const std::scoped_lock lock(m_lock);
    m_calls.clear();
}

namespace {

bool argumentsMatch(const QStringList& pattern, const QStringList& arguments)
{
    if (pattern.isEmpty())
        return true;
    if (pattern.size() != arguments.size())
        return false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) != u'*' && pattern.at(i) != arguments.at(i))
            return false;
    }
    return true;
}

} // namespace

DeviceScript::Outcome DeviceScript::ask(const QString& operation, const QStringList& arguments)
{
    const OBLClock::TimePoint time = OBLClock::current()->now();
    std::optional<DeviceScriptRow> row;
    {
        const std::scoped_lock lock(m_lock);
        const int call = ++m_callCounts[operation];
        m_calls.append({operation, arguments, std::this_thread::get_id(), time});
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const DeviceScriptRow& candidate = m_rows.at(i);
            if (candidate.operation != operation || m_used.at(i))
                continue;
            if ((candidate.atCall && candidate.atCall != call) || (candidate.fromCall && call < candidate.fromCall))
                continue;
            if (!argumentsMatch(candidate.arguments, arguments))
                continue;
            if (candidate.once)
                m_used[i] = true;
            row = candidate;
            break;
        }
    }
    if (!row)
        return {};
    if (row->delay.count() > 0)
        OBLClock::current()->sleepFor(row->delay);
    if (row->gate)
        row->gate->pass();
    if (row->vanish && m_vanish)
        m_vanish();
    if (row->effect)
        row->effect(arguments);
    Outcome outcome;
    outcome.answered = row->answer.isValid() || isErrorSet(row->error) || row->vanish || !row->replay.isEmpty();
    outcome.answer = row->answer;
    outcome.error = row->error;
    outcome.replay = row->replay;
    return outcome;
}

void DeviceScript::setOutcomeError(OBLError* error, const Outcome& outcome)
{
    clearError(error);
    if (isErrorSet(outcome.error))
        setError(error, outcome.error);
}

void DeviceScript::play(const DeviceCallbackSequence& sequence, const DeviceCallbackBinding& binding)
{
    qint64 total = 0;
    for (const DeviceCallback& callback : sequence)
        total += callback.kind == DeviceCallback::Kind::Item ? 1 : 0;
    qint64 current = 0;
    for (const DeviceCallback& callback : sequence) {
        switch (callback.kind) {
        case DeviceCallback::Kind::Start:
            if (binding.started)
                binding.started(callback);
            break;
        case DeviceCallback::Kind::Item:
            ++current;
            if (binding.asking && !binding.asking(callback, current, total)) {
                const OBLError cancelled = createDCError(1);
                if (binding.reportsCancelledItem && binding.done)
                    binding.done(callback, current, total, cancelled);
                DeviceCallback finish{DeviceCallback::Kind::Finish, {}, {}};
                for (const DeviceCallback& later : sequence) {
                    if (later.kind == DeviceCallback::Kind::Finish)
                        finish = later;
                }
                if (binding.finished)
                    binding.finished(finish, cancelled);
                return;
            }
            if (binding.done)
                binding.done(callback, current, total, callback.error);
            break;
        case DeviceCallback::Kind::Finish:
            if (binding.finished)
                binding.finished(callback, callback.error);
            break;
        }
    }
}

QString DeviceScript::text(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString DeviceScript::text(const QStringList& value)
{
    return u'[' + value.join(QStringLiteral(", ")) + u']';
}

QString DeviceScript::text(const QVariantMap& value)
{
    return u'{' + QStringList(value.keys()).join(QStringLiteral(", ")) + u'}';
}

QString DeviceScript::text(const std::shared_ptr<DevicePlaylist>& playlist)
{
    return playlist ? playlist->playlistName() : QString();
}
