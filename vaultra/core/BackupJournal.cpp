#include "BackupJournal.h"

const QString BackupJournal::fileName = QStringLiteral(".CompletionJournal.plist");

BackupJournal::BackupJournal(QString phoneFolder) : m_phoneFolder(std::move(phoneFolder)) {}
void BackupJournal::addSwap(const QString& workName, const QString& targetName) { m_swaps.append({workName, targetName}); }
void BackupJournal::setRecord(const QString& preparedName) { m_record = preparedName; }
bool BackupJournal::commit() { return false; }
bool BackupJournal::finishPending(const QString&) { return true; }
void BackupJournal::setTestSeam(std::function<void(const QString&)>) {}
