#include "RecordedLengths.h"

#include <QByteArray>

const QString RecordedLengths::fileName = QStringLiteral("Lengths.plist");

RecordedLengths::RecordedLengths(QString folder) : m_folder(std::move(folder)) {}
std::optional<qint64> RecordedLengths::lengthOf(const QString&) const { return std::nullopt; }
void RecordedLengths::setLength(const QString& name, qint64 plainLength) { m_lengths.insert(name, plainLength); }
void RecordedLengths::remove(const QString& name) { m_lengths.remove(name); }
bool RecordedLengths::save() const { return false; }
std::optional<QByteArray> RecordedLengths::decrypt(const QByteArray&, const QString&, std::optional<qint64>) { return std::nullopt; }
