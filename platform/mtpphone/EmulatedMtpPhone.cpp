#include "EmulatedMtpPhone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Files read whole: the phone keeps its bytes in memory.
void seedFolder(InMemoryMtpSession& session, quint32 storage, quint32 parent, const QString& path)
{
    const QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            seedFolder(session, storage, session.addFolder(storage, parent, entry.fileName()), entry.filePath());
            continue;
        }
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        session.addFile(storage, parent, entry.fileName(), file.readAll(), entry.lastModified().toSecsSinceEpoch());
    }
}

} // namespace

bool seedEmulatedMtpSession(InMemoryMtpSession& session, const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    session.rawDevices = {{2, 14, kEmulatedMtpVendor, kEmulatedMtpProduct}};
    session.info = {QStringLiteral("Zelto Z5"), QStringLiteral("ORBILOMTP1"), QStringLiteral("1.0::7.0")};
    // Storage volume identifiers in the forms phones of this kind report,
    // naming the volumes where the demo phone's service keeps them, so that
    // the paths its media store lists are found on these storages.
    const struct
    {
        const char* folder;
        quint16 type;
        const char* volume;
    } storages[] = {
        {"Internal storage", 3, "/storage##emulated##0"},
        {"SD card", 4, "\\storage\\ext_sd"},
    };
    for (const auto& storage : storages) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(storage.folder));
        if (!QFileInfo(path).isDir())
            continue;
        const quint32 id = session.addStorage(storage.type, QString::fromLatin1(storage.volume), quint64(8) << 30);
        seedFolder(session, id, InMemoryMtpSession::root, path);
    }
    return true;
}

extern "C" MtpSession* orbiloMakeEmulatedMtpSession(const char* folderUtf8)
{
    if (!folderUtf8)
        return nullptr;
    auto session = std::make_unique<InMemoryMtpSession>();
    if (!seedEmulatedMtpSession(*session, QString::fromUtf8(folderUtf8)))
        return nullptr;
    return session.release();
}
