#include "PCEmulatedMtpLoader.h"

#include "MtpSession.h"
#include "PCLogControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// The names the emulated phone's library and entry point go by.
constexpr char kLibraryName[] = "platform_mtpphone";
constexpr char kEntryName[] = "orbiloMakeEmulatedMtpSession";

using EntryPoint = MtpSession* (*)(const char* folderUtf8);

} // namespace

bool PCEmulatedMtpLoader::installIfAsked()
{
    const QByteArray folder = qgetenv("ORBILO_EMULATED_MTP");
    if (folder.isEmpty())
        return false;
    // Before the program's own start, which reads the same switch.
    PCLogControl::initLogControl();
    if (!QFileInfo(QString::fromLocal8Bit(folder)).isDir()) {
        PCLogControl::outputLog("EmulatedMtp: %s is no folder, libmtp stays", folder.constData());
        return false;
    }
    // Kept loaded for the rest of the process: its sessions' code lives there.
    static QLibrary library;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kLibraryName));
    library.setFileName(beside);
    if (!library.load()) {
        library.setFileName(QLatin1String(kLibraryName));
        if (!library.load()) {
            PCLogControl::outputLog("EmulatedMtp: cannot load %s: %s", kLibraryName, qPrintable(library.errorString()));
            return false;
        }
    }
    const auto entry = reinterpret_cast<EntryPoint>(library.resolve(kEntryName));
    if (!entry) {
        PCLogControl::outputLog("EmulatedMtp: %s has no %s", qPrintable(library.fileName()), kEntryName);
        return false;
    }
    setDefaultMtpSessionFactory([entry, folder]() -> std::shared_ptr<MtpSession> {
        return std::shared_ptr<MtpSession>(entry(folder.constData()));
    });
    PCLogControl::outputLog("EmulatedMtp: the MTP phone is served from %s", folder.constData());
    return true;
}
