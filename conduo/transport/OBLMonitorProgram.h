#pragma once
// The USB monitor program that prepares a plugged phone while the desktop is
// closed: OBLMonitor among the running program's helpers (beside it in a
// build folder, OBLLayout), unless the setting
// OBLMonitorProgram::pathKey names another. Found by its executable path,
// never by name, so a program of that name elsewhere is left alone. Shared
// by the scanner (which starts it on a plug) and the device manager.
#include <QString>

namespace OBLMonitorProgram {

inline const QString pathKey = QStringLiteral("OBLMonitorPath");

// The program's path; empty when it cannot be told.
QString path();
// Whether the program at path() runs (any instance of this user's).
bool isLaunched();
// Forced, or when it is not running: ends every instance, then starts it
// detached. Whether it was started.
bool launch(bool force);
// Asks every instance to end and waits for each at most 3 s.
void terminate();

} // namespace OBLMonitorProgram
