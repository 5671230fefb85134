#pragma once
// What the journeys share on top of the run tests' support: where each
// job's screenshot is kept, and waits for a text of the script's output
// after a given place in it. Keep additions small and append them.
#include "RunScriptSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QString>

namespace journey {

using namespace runscript;

// build/desktop/journey/<job>.png
inline QString shotPath(const QString& job)
{
    QDir().mkpath(QStringLiteral(ORBILO_JOURNEY_SCREENSHOTS));
    return QStringLiteral(ORBILO_JOURNEY_SCREENSHOTS) + u'/' + job + QStringLiteral(".png");
}

// The end of the first occurrence of the text after that offset; -1 when
// the script ended or the guard ran out first.
inline qsizetype waitForAfter(Script& run, const QByteArray& text, qsizetype after, int milliseconds)
{
    qsizetype found = -1;
    run.waitUntil(
        [&](const QByteArray& output) {
            found = output.indexOf(text, after);
            return found >= 0;
        },
        milliseconds);
    return found < 0 ? -1 : found + text.size();
}

} // namespace journey
