#pragma once
// What the menu tests share: waiting on the event loop, a text measure by
// table, and the calls a test queues to act inside a running menu loop.
#include "OBLTextMeasure.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs the event loop until the condition holds (false if it never does
// within a generous bound).
inline bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 20000);
}

// Runs the event loop until everything queued before this call has run.
inline void drainQueued()
{
    bool reached = false;
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    waitFor([&reached] { return reached; });
}

// While alive, the listed texts measure the given widths; others 7 per
// character.
class TableTextMeasure
{
public:
    explicit TableTextMeasure(QHash<QString, qreal> widths)
    {
        OBLTextMeasure::setMeasure([widths](const QString& text, const QFont&) {
            return widths.value(text, 7.0 * text.size());
        });
    }
    ~TableTextMeasure() { OBLTextMeasure::setMeasure({}); }
    TableTextMeasure(const TableTextMeasure&) = delete;
    TableTextMeasure& operator=(const TableTextMeasure&) = delete;
};

// Runs act once the loop that is about to start (a menu's or a dialog's)
// turns; done tells when it has run.
inline void whenLoopRuns(std::function<void()> act, bool* done = nullptr)
{
    QTimer::singleShot(0, qApp, [act = std::move(act), done] {
        act();
        if (done)
            *done = true;
    });
}
