#include "PCMediaOperation.h"

#include "OBLOperationQueue.h"

#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCLogControl.h"

#include <QFileInfo>
#include <QStandardPaths>

PCMediaOperation::PCMediaOperation()
    : m_dropWorker(std::make_unique<OBLOperationQueue>(QStringLiteral("Drop storage")))
{
    m_dropWorker->setMaxConcurrentOperationCount(1);
    // The queue asks the shared operations at the time, so a replaced one
    // (a test's double) is the one that rescans.
    OBLTaskQueue::setRescanLibrary([] { sharedPCMediaOperation()->refreshLibrary(); });
}

PCMediaOperation::~PCMediaOperation()
{
    // A refresh still running hands its answer through the hops.
    m_dropWorker->cancelAllOperations();
    m_dropWorker.reset();
}

std::shared_ptr<PCMediaOperation> PCMediaOperation::sharedPCMediaOperation()
{
    return OBLSingleton<PCMediaOperation>::instance();
}

QString PCMediaOperation::getiTunesMusicLibraryPath()
{
    QString path = QLatin1String("");
    const QStringList musicFolders = QStandardPaths::standardLocations(QStandardPaths::MusicLocation);
    if (musicFolders.isEmpty()) {
        PCLogControl::outputLog("getiTunesMusicLibraryPath path not found");
    } else {
        const QString candidate = QStringLiteral("%1/iTunes/iTunes Music Library.xml").arg(musicFolders.first());
        if (QFileInfo::exists(candidate))
            path = candidate;
        else
            PCLogControl::outputLog("getiTunesMusicLibraryPath %s not existed", qPrintable(candidate));
    }
    PCLogControl::outputLog("getiTunesMusicLibraryPath %s", qPrintable(path));
    return path;
}
