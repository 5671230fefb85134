#include "RecordedLengths.h"

#include "DataAES.h"
#include "PropertyList.h"

#include <QByteArray>
#include <QDir>

const QString RecordedLengths::fileName = QStringLiteral("Lengths.plist");

namespace {
constexpr qint64 cipherBlock = 16;
}

RecordedLengths::RecordedLengths(QString folder) : m_folder(std::move(folder))
{
    const std::optional<QVariantMap> stored = PropertyList::readDictionary(QDir(m_folder).filePath(fileName));
    if (!stored)
        return;
    for (auto it = stored->cbegin(); it != stored->cend(); ++it) {
        bool ok = false;
        const qint64 length = it.value().toLongLong(&ok);
        if (ok && length >= 0 && it.value().typeId() == QMetaType::LongLong)
            m_lengths.insert(it.key(), length);
    }
}

std::optional<qint64> RecordedLengths::lengthOf(const QString& name) const
{
    const auto it = m_lengths.constFind(name);
    return it == m_lengths.cend() ? std::nullopt : std::optional<qint64>(*it);
}

void RecordedLengths::setLength(const QString& name, qint64 plainLength)
{
    m_lengths.insert(name, plainLength);
}

void RecordedLengths::remove(const QString& name)
{
    m_lengths.remove(name);
}

bool RecordedLengths::save() const
{
    QVariantMap stored;
    for (auto it = m_lengths.cbegin(); it != m_lengths.cend(); ++it)
        stored.insert(it.key(), it.value());
    return PropertyList::write(QDir(m_folder).filePath(fileName), stored);
}

std::optional<QByteArray> RecordedLengths::decrypt(const QByteArray& encrypted, const QString& key,
                                                   std::optional<qint64> recordedLength)
{
    if (!recordedLength)
        return AESDecryptWithPassphrase(encrypted, key);
    const qint64 length = *recordedLength;
    const qint64 expected = (length + cipherBlock - 1) / cipherBlock * cipherBlock;
    if (length < 0 || encrypted.size() != expected)
        return std::nullopt;
    QByteArray clear = AESDecryptWithPassphrase(encrypted, key);
    for (qsizetype i = qsizetype(length); i < clear.size(); ++i) {
        if (clear.at(i) != ' ')
            return std::nullopt;
    }
    clear.truncate(qsizetype(length));
    return clear;
}
