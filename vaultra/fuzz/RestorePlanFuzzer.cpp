// A row of backup.db as a damaged or hostile backup folder may hold it,
// turned into a restore plan: a planned row's stored copy lies inside the
// backup's folder of stored copies and its phone path inside a volume, every
// "." and ".." taken out; anything else is refused.
//
// The input is the row's volume, phone path and stored copy, one a line; a
// stored copy starting with "@" is taken below the folder of stored copies,
// where a real copy, a link out of the folder and a sub-folder lie.
#include "BRERestorePlan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Backup
{
    QTemporaryDir root;
    QString files;
    QString resolvedFiles;

    Backup()
    {
        files = root.filePath(QStringLiteral("UUID/File/files"));
        QDir().mkpath(files + QStringLiteral("/sub"));
        QFile copy(files + QStringLiteral("/STORED"));
        copy.open(QIODevice::WriteOnly);
        copy.close();
        QFile outside(root.filePath(QStringLiteral("outside.txt")));
        outside.open(QIODevice::WriteOnly);
        outside.close();
        QFile::link(root.filePath(QStringLiteral("outside.txt")), files + QStringLiteral("/LINK"));
        QFile::link(root.path(), files + QStringLiteral("/UP"));
        resolvedFiles = QFileInfo(files).canonicalFilePath();
    }
};

bool clean(const QString& path)
{
    return path.startsWith(u'/') && !path.contains(QStringLiteral("//")) && !path.contains(QStringLiteral("/./"))
        && !path.contains(QStringLiteral("/../")) && !path.endsWith(QStringLiteral("/.."))
        && !path.endsWith(QStringLiteral("/.")) && !path.contains(QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Backup backup;
    const QStringList fields = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
    WSItemFile row;
    row.setVolume(fields.value(0));
    row.setPath(fields.value(1));
    QString stored = fields.value(2);
    if (stored.startsWith(u'@'))
        stored = backup.files + u'/' + stored.mid(1);
    row.setTargetPath(stored);

    const QStringList volumes{QStringLiteral("/storage/emulated/0"), QStringLiteral("/storage/ABCD-1234")};
    const BRERestorePlan plan = BRERestorePlan::forRow(row, {backup.files, volumes.first(), volumes});
    if (plan.refused()) {
        if (plan.refusal().isEmpty() || !plan.phonePath().isEmpty() || !plan.storedCopy().isEmpty())
            std::abort();
        return 0;
    }
    const QString& phone = plan.phonePath();
    if (!clean(phone) || !(phone.startsWith(volumes[0] + u'/') || phone.startsWith(volumes[1] + u'/')))
        std::abort();
    const QString& copy = plan.storedCopy();
    if (!copy.startsWith(backup.resolvedFiles + u'/'))
        std::abort();
    // Where the copy exists, its links lead inside too.
    const QFileInfo info(copy);
    if (info.exists() && !info.canonicalFilePath().startsWith(backup.resolvedFiles + u'/'))
        std::abort();
    return 0;
}
