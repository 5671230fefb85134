#include "QVDirectoryHelper.h"

QStringList QVDirectoryHelper::findRootDir(const QStringList& paths)
{
    QStringList kept;
    for (const QString& path : paths) {
        if (kept.isEmpty()) {
            kept.append(path);
            continue;
        }
        const QString candidate = path + u'/';
        bool dropped = false;
        for (qsizetype i = 0; i < kept.size();) {
            const QString existing = kept.at(i) + u'/';
            if (existing == candidate || candidate.startsWith(existing)) {
                dropped = true;
                break;
            }
            if (existing.startsWith(candidate)) {
                kept.removeAt(i);
                continue;
            }
            ++i;
        }
        if (!dropped)
            kept.append(path);
    }
    return kept;
}
