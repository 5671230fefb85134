#pragma once
// The USB monitor program that prepares a plugged phone while the desktop is
// closed: OBLMonitor among the running program's helpers (beside it in a
// build folder, OBLLayout), unless the setting
// OBLMonitorProgram::pathKey names another. Whether it runs, and which one
// is ended, is told by the lock the monitor holds for its session
// (OBLSessionLock), never by the list of processes: the same program runs
// in other sessions (another login, another demo profile), and a program of
// that name that holds no lock is no monitor of ours. Shared by the scanner
// (which starts it on a plug) and the device manager.
#include <QString>

namespace OBLMonitorProgram {

inline const QString pathKey = QStringLiteral("OBLMonitorPath");
// The name of the lock the monitor takes for its session.
inline const QString lockName = QStringLiteral("OBLMonitor");

// The program's path; empty when it cannot be told.
QString path();
// The process of ours that holds this session's monitor lock, or -1.
qint64 sessionMonitor();
// Whether this session's monitor runs (false while path() names nothing).
bool isLaunched();
// Forced, or when it is not running: ends this session's monitor, then
// starts the program at path() detached (in this session: it inherits our
// environment). Whether it was started; nothing is ended while path()
// names nothing.
bool launch(bool force);
// Asks this session's monitor to end and waits for it at most 3 s; a
// monitor of another session stays.
void terminate();

} // namespace OBLMonitorProgram
