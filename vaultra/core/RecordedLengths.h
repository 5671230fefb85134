#pragma once
// Lengths.plist beside encrypted binary files: file name → plain byte count.
// The cipher fills a last partial block with spaces, which binary data cannot
// tell from its own bytes; the recorded length cuts them off again.
#include <QHash>
#include <QString>

#include <optional>

class QByteArray;

class RecordedLengths
{
public:
    static const QString fileName; // "Lengths.plist"

    // Loads <folder>/Lengths.plist (none recorded when missing or unreadable).
    explicit RecordedLengths(QString folder);

    std::optional<qint64> lengthOf(const QString& name) const;
    void setLength(const QString& name, qint64 plainLength);
    void remove(const QString& name);
    // Writes the file (temporary name, renamed); false on failure.
    bool save() const;

    // Decrypts and cuts to the recorded length. None when the encrypted size
    // is not that length rounded up to 16 or the bytes cut off are not all
    // spaces: such data is never handed on. Without a recorded length
    // (older backups) the fill stays.
    static std::optional<QByteArray> decrypt(const QByteArray& encrypted, const QString& key,
                                             std::optional<qint64> recordedLength);

private:
    QString m_folder;
    QHash<QString, qint64> m_lengths;
};
