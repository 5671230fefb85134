#pragma once
// The phone storage files the file benchmarks back up: three quarters of the
// size in four large files, a quarter in files of 128 KiB, each with a
// different first byte so that no two are equal.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace benchphonefiles {

// Writes the files below `storage` and lists each as `mount` + its relative
// path in `phonePaths` (and its full path in `hostPaths` when given). False
// when a file cannot be written.
inline bool writeStorageFiles(const QString& storage, const QString& mount, qint64 total, QStringList& phonePaths,
                              qint64& bytes, QStringList* hostPaths = nullptr)
{
    const qint64 large = total * 3 / 4 / 4;
    constexpr qint64 small = 128 * 1024;
    QList<QPair<QString, qint64>> files;
    for (int i = 0; i < 4; ++i)
        files.append({QStringLiteral("Movies/large_%1.mp4").arg(i), large});
    for (qint64 i = 0, count = (total - 4 * large) / small; i < count; ++i)
        files.append({QStringLiteral("DCIM/Camera/%1/IMG_%2.jpg").arg(i / 200).arg(i), small});
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& byte : block) {
        state = state * 1664525U + 1013904223U;
        byte = char(state >> 24);
    }
    for (const auto& [relative, size] : std::as_const(files)) {
        const QString path = storage + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (qint64 written = 0; written < size;) {
            const qint64 chunk = std::min<qint64>(block.size(), size - written);
            block[0] = char(written + size + phonePaths.size());
            if (file.write(block.constData(), chunk) != chunk)
                return false;
            written += chunk;
        }
        phonePaths.append(mount + QLatin1Char('/') + relative);
        if (hostPaths)
            hostPaths->append(path);
        bytes += size;
    }
    return true;
}

} // namespace benchphonefiles
