#include "DeviceMediaOperation.h"

#include "CFileManager.h"
#include "DeviceMediaOp.h"
#include "NSString_FileType.h"
#include "OBLLocalization.h"
#include "OBLTaskQueue.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "QVBaseProcBarViewController.h"
#include "QVProcBarViewController.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// Room kept free beyond a gallery copy's own size.
constexpr double kSpareBytes = 104857600;

// "Copying_Item" is a format of one text.
QString copyingItemTitle(const QString& name)
{
    QString format = OBLLocalization::localizedString(QStringLiteral("Copying_Item"));
    if (format.contains(QLatin1String("%@")))
        return format.replace(QLatin1String("%@"), name);
    return name.isEmpty() ? format : format + u' ' + name;
}

} // namespace

DeviceMediaOperation::DeviceMediaOperation(QList<WSDevicePlayerItem> items, std::shared_ptr<OBLTaskQueue> queue,
                                           std::shared_ptr<PCDevice> device)
    : QVOBLTask(TaskTypeCopyPhoneMedia)
    , m_queue(std::move(queue))
    , m_device(std::move(device))
    , m_params(std::move(items))
{
}

DeviceMediaOperation::~DeviceMediaOperation() = default;

bool DeviceMediaOperation::answers(mediaOperationDelegate::Method method) const
{
    mediaOperationDelegate* delegate = m_delegate.load();
    return delegate && delegate->answers(method);
}

void DeviceMediaOperation::main()
{
    using Method = mediaOperationDelegate::Method;
    if (answers(Method::mediaOperationBegin)) {
        PCLogControl::outputLog("DeviceMediaOperation Begin");
        m_delegate.load()->mediaOperationBegin();
    }
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const std::shared_ptr<PCDevice> connected = phone ? phone->device() : nullptr;
    if (!connected || !connected->available() || !m_device || !m_device->available())
        return;
    // Fetched once and kept by the device: the songs' sizes come from it.
    m_device->getMediaFileCollection(2);

    bool gallery = false;
    for (const WSDevicePlayerItem& item : m_params)
        gallery = gallery || itemIsOftype(item.pathOnDevice, 2);
    if (gallery) {
        startProgressBar();
        copyFilesToPC();
        finishProgressBar();
    } else {
        for (const WSDevicePlayerItem& item : m_params) {
            if (answers(Method::mediaOperationProgress))
                m_delegate.load()->mediaOperationProgress(0, item);
        }
    }
    if (answers(Method::mediaOperationEnd)) {
        PCLogControl::outputLog("DeviceMediaOperation End");
        m_delegate.load()->mediaOperationEnd(isCancel());
    }
}

void DeviceMediaOperation::cancelOperation()
{
    m_isCancel.store(true);
    PCLogControl::outputLog("DeviceMediaOperation cancel: stopMtpFileTransfer");
    if (m_device)
        m_device->stopMtpFileTransfer();
    cancel();
}

void DeviceMediaOperation::copyFilesToPC()
{
    const int total = int(m_params.size());
    for (const WSDevicePlayerItem& item : m_params) {
        if (isCancel() || isCancelled())
            break;
        double modifiedTime = 0;
        const bool copied = copyFile2PC(item.pathOnDevice, item.playPath, &modifiedTime);
        ++m_copyedNum;
        notifyImportProgress(m_copyedNum.load(), total, item.pathOnDevice);
        // Only a whole copy is handed on: a failed one plays nothing.
        if (copied && !isCancel() && answers(mediaOperationDelegate::Method::mediaOperationProgress))
            m_delegate.load()->mediaOperationProgress(unsigned(m_lastProgress * 100), item);
    }
}

bool DeviceMediaOperation::checkEnoughSpace(double bytes) const
{
    const QString folder = QFileInfo(m_params.isEmpty() ? QString() : m_params.first().playPath).path();
    return double(DeviceMediaOp::freeSpace(folder)) > bytes + kSpareBytes;
}

bool DeviceMediaOperation::copyFile2PC(const QString& phonePath, const QString& localPath, double* modifiedTime)
{
    using Method = mediaOperationDelegate::Method;
    if (!m_device || phonePath.isEmpty() || localPath.isEmpty())
        return false;
    const std::optional<QVariantMap> attributes = m_device->attributesOfItemAtDevicePath(phonePath, nullptr);
    const double time = attributes
        ? double(attributes->value(CFileManager::fileModificationDateKey).toDateTime().toMSecsSinceEpoch()) / 1000.0
        : 0.0;
    const qint64 size = attributes ? attributes->value(CFileManager::fileSizeKey).toLongLong() : -1;
    if (modifiedTime)
        *modifiedTime = time;

    if (QFileInfo::exists(localPath)) {
        if (answers(Method::isRemoveExitedDestFile)
            && !m_delegate.load()->isRemoveExitedDestFile(localPath, phonePath, time))
            return true;
        QFile::remove(localPath);
    }
    const QString folder = QFileInfo(localPath).path();
    if (!QFileInfo(folder).isDir()) {
        PCLogControl::outputLog("----getFile:%s directory is not exit, create it first", qUtf8Printable(folder));
        if (!QDir().mkdir(folder)) {
            PCLogControl::outputLog("----getFile:%s directory is not exit, create failed", qUtf8Printable(folder));
            return false;
        }
    }
    if (!checkEnoughSpace(double(std::max<qint64>(size, 0))))
        removeTmpFile(false);

    // The copy lands beside its play path and takes that name only when it
    // is whole: a player never opens half a file, and a failure leaves none.
    const QString partial = folder + QStringLiteral("/.") + QFileInfo(localPath).fileName() + QStringLiteral(".part");
    QFile::remove(partial);
    OBLError error;
    const bool fetched = m_device->getFile(partial, phonePath, &error);
    const qint64 landed = QFileInfo(partial).size();
    if (!fetched || !QFileInfo(partial).isFile() || (size >= 0 && landed != size) || isCancel()) {
        PCLogControl::outputLog("DeviceMediaOperation: copy of %s failed", qUtf8Printable(phonePath));
        QFile::remove(partial);
        return false;
    }
    QFile::remove(localPath);
    if (!QFile::rename(partial, localPath)) {
        QFile::remove(partial);
        return false;
    }
    // The time is kept once the copy is whole, so that a failed copy is
    // never taken for a current one.
    if (answers(Method::willCopyFile))
        m_delegate.load()->willCopyFile(localPath, phonePath, time);
    return true;
}

void DeviceMediaOperation::removeTmpFile(bool all)
{
    for (const WSDevicePlayerItem& item : m_params) {
        if (all || item.dirty)
            QFile::remove(item.playPath);
    }
}

bool DeviceMediaOperation::removeFile(const QString& phonePath)
{
    if (m_device)
        m_device->removeFileAtDevicePath(phonePath, nullptr);
    return true;
}

void DeviceMediaOperation::startProgressBar()
{
    PCLogControl::outputLog("DevcieMediaPlayer startProgressBar");
    const std::scoped_lock lock(m_barLock);
    if (m_barStarted)
        return;
    const auto bar = QVProcBarViewController::sharedQVProcBarViewController()->showProBarVC(1, 6, uuid());
    if (!bar)
        return;
    bar->start(copyingItemTitle(QString()));
    // The task's own field only refers to the bar; this keeps it.
    m_bar = bar;
    setProcBarVC(bar);
    m_barStarted = true;
}

void DeviceMediaOperation::notifyImportProgress(int done, int total, const QString& path)
{
    double progress = total > 0 ? double(done) / double(total) : 0.0;
    std::shared_ptr<QVBaseProcBarViewController> bar;
    {
        const std::scoped_lock lock(m_barLock);
        progress = std::max(progress, m_lastProgress);
        if (progress > 1)
            progress = 0.99;
        m_lastProgress = progress;
        bar = m_bar;
    }
    if (bar)
        bar->progressing(progress, copyingItemTitle(QFileInfo(path).fileName()));
}

void DeviceMediaOperation::finishProgressBar()
{
    PCLogControl::outputLog("DevcieMediaPlayer finishProgressBar begin");
    std::shared_ptr<QVBaseProcBarViewController> bar;
    {
        const std::scoped_lock lock(m_barLock);
        bar = std::exchange(m_bar, nullptr);
        setProcBarVC(nullptr);
    }
    if (bar)
        bar->finishProgress();
    PCLogControl::outputLog("DevcieMediaPlayer finishProgressBar end");
}
