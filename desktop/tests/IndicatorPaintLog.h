#pragma once
// What the progress indicators of the window painted, watched on the whole
// application so that a bar made on a task's hop to the main thread is seen
// as well: for every indicator hidden (its bar let go), the value of its last
// paint before then, or -1 when it was never painted.
#include "PCProgressIndicator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>

class IndicatorPaintLog : public QObject
{
public:
    IndicatorPaintLog() { QCoreApplication::instance()->installEventFilter(this); }
    ~IndicatorPaintLog() override { QCoreApplication::instance()->removeEventFilter(this); }

    int paints() const { return m_paints; }
    const QList<double>& lastPaintedWhenHidden() const { return m_hidden; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Paint && type != QEvent::Hide)
            return false;
        const auto* indicator = qobject_cast<PCProgressIndicator*>(watched);
        if (!indicator)
            return false;
        if (type == QEvent::Paint) {
            ++m_paints;
            m_lastPainted.insert(indicator, indicator->doubleValue());
        } else {
            m_hidden.append(m_lastPainted.value(indicator, -1.0));
        }
        return false;
    }

private:
    int m_paints = 0;
    QHash<const QObject*, double> m_lastPainted;
    QList<double> m_hidden;
};
