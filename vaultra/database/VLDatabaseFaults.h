#pragma once
// For tests: statements whose text the predicate accepts fail as a full disk
// would, without running, on every connection, while it is set.
#include <QString>

#include <functional>

namespace VLDatabaseFaults {

void setFailingStatements(std::function<bool(const QString& sql)> predicate);
void clear();
// True when a statement of that text is to fail now.
bool shouldFail(const QString& sql);

} // namespace VLDatabaseFaults
