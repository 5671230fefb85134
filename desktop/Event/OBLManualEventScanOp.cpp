#include "OBLManualEventScanOp.h"

#include "DCCommonUtility.h"
#include "OBLDeviceEventsScanner.h"
#include "HubrixConstants.h"
#include "OBLEventDBManager.h"
#include "OBLEventMapPool.h"
#include "OBLEventUtility.h"
#include "OBLGetZeltoMCPEventOp.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLZeltoMCPEvent.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool skippedFolder(const OBLDirPathAndNamePair& folder)
{
    const QString name = folder.name().toLower();
    if (OBLEventUtility::cameraFolderNames().contains(name) || OBLEventUtility::highlightFolderNames().contains(name))
        return true;
    const QString path = folder.path().toLower();
    for (const QString& highlight : OBLEventUtility::highlightFolderNames()) {
        if (path.endsWith(highlight))
            return true;
    }
    return false;
}

} // namespace

OBLManualEventScanOp::OBLManualEventScanOp(bool workForDevice) : m_workForDevice(workForDevice) {}
OBLManualEventScanOp::~OBLManualEventScanOp() = default;

QList<std::shared_ptr<OBLZeltoBasketEvent>> OBLManualEventScanOp::events() const
{
    const std::scoped_lock lock(m_lock);
    return m_events;
}

void OBLManualEventScanOp::main()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(OBL_NOTIFY_SCANMANUALEVENT_STARTED), this));
    bool succeeded = false;
    {
        const std::scoped_lock lock(m_lock);
        if (!isCancelled()) {
            const bool work = m_workForDevice ? _removeAllManualEventsForCurrentDevice() : _checkForRebuild();
            if (!work)
                succeeded = true;
            else if (!isCancelled() && _fetchManualEvents() && !isCancelled())
                succeeded = _storeManualEvents();
        }
    }
    if (isCancelled())
        center->post(QString::fromLatin1(OBL_NOTIFY_SCANMANUALEVENT_CANCELED));
    if (succeeded)
        center->post(QString::fromLatin1(OBL_NOTIFY_SCANMANUALEVENT_DONE));
}

bool OBLManualEventScanOp::_checkForRebuild()
{
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    const bool rebuild = store->isNeedRebuild();
    if (rebuild)
        store->setNeedRebuildFlag(false);
    return rebuild;
}

bool OBLManualEventScanOp::_removeAllManualEventsForCurrentDevice()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone)
        return false;
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    QStringList locals;
    store->enumerateLocalRemotePairForDevice(
        phone->deviceUUID(),
        [&locals](const QString& local, const QString&, const QString&, int, bool&) { locals.append(local); });
    return store->removeEvents(locals);
}

bool OBLManualEventScanOp::_fetchManualEvents()
{
    const std::scoped_lock lock(m_lock);
    m_events.clear();
    const QString root = HubrixConstants::deviceGalleryPath();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    QList<OBLDirPathAndNamePair> work;
    if (m_workForDevice) {
        if (!phone)
            return false;
        // The device UUID names a folder: only a plain name may.
        const QString uuid = phone->deviceUUID();
        if (uuid != OBLDeviceEventsScanner::cleanedPhoneName(uuid))
            return false;
        work.append({root + u'/' + uuid, uuid});
    } else {
        const QDir top(root + u'/');
        if (!top.exists()) {
            PCLogControl::outputLog("%s", qUtf8Printable(QStringLiteral("no folder %1").arg(root)));
            return false;
        }
        for (const QFileInfo& entry : top.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            work.append({entry.filePath(), entry.fileName()});
    }
    const auto media = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    while (!work.isEmpty()) {
        const OBLDirPathAndNamePair folder = work.takeFirst();
        if (skippedFolder(folder))
            continue;
        QVariantList paths;
        for (const QFileInfo& entry :
             QDir(folder.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            if (entry.isDir() && !entry.isSymLink())
                work.append({entry.filePath(), entry.fileName()});
            else if (!entry.isDir())
                paths.append(entry.filePath());
        }
        if (paths.isEmpty())
            continue;
        auto files = media->fetchMediaFiles(
            media->getManagedObjectContextForCurrentThread(),
            VLPredicate::andOf({VLPredicate::in(QStringLiteral("mediaPath"), paths),
                                VLPredicate::in(QStringLiteral("mediaClass"),
                                                {QStringLiteral("object.item.imageItem.photo"),
                                                 QStringLiteral("object.item.videoItem.movie")})}),
            {{QStringLiteral("mediaOriginalDate"), true}});
        if (files.isEmpty())
            continue;
        const QList<int> types = OBLEventUtility::getMediaFileTypeArray(files);
        qint64 plain = 0;
        PCMediaFilePtr first;
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (types.value(i) == OBLEvent::PlainItem) {
                ++plain;
                if (!first)
                    first = files.at(i);
            }
        }
        const QDateTime date = first ? first->mediaOriginalDate().value_or(QDateTime()) : QDateTime();
        auto event = OBLEvent::initByUUID<OBLZeltoBasketEvent>(
            DCCommonUtility::createUUID(), 0, folder.name(), plain, date.isValid() ? date : QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
            QDateTime::fromSecsSinceEpoch(0, Qt::UTC), first ? first->mediaID().value_or(QString()) : QString(),
            OBLEvent::NoCoordinate, OBLEvent::NoCoordinate, OBLEvent::NoCoordinate, OBLEvent::NoCoordinate,
            OBLEvent::NoCoordinate, OBLEvent::NoCoordinate);
        if (!event)
            continue;
        if (m_workForDevice) {
            event->setDeviceUUID(phone->deviceUUID());
            QList<PCMediaFilePtr> free;
            for (const auto& file : std::as_const(files)) {
                if (!store->isItemBelongToAnyEvent(file->mediaID().value_or(QString())))
                    free.append(file);
            }
            files = free;
        }
        if (files.isEmpty())
            continue;
        event->addFilesFormDevice(files);
        m_events.append(event);
    }
    return true;
}

bool OBLManualEventScanOp::_storeManualEvents()
{
    const std::scoped_lock lock(m_lock);
    const auto center = OBLNotificationCenter::defaultCenter();
    QList<std::shared_ptr<OBLEvent>> stored;
    for (const auto& event : std::as_const(m_events)) {
        event->store(false);
        center->post(OBLNotification::make(QString::fromLatin1(OBL_NOTIFY_MCPEVENT_STROED), event));
        stored.append(event);
    }
    OBLEventMapPool::sharedOBLEventMapPool()->updateEventArrayMapStatus(stored);
    return true;
}
