#include "FOTAOperation.h"

#include "FOTAManager.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"

FOTAOperation::FOTAOperation(QString serialNumber, int step, QVariantMap extraParams)
    : m_serialNumber(std::move(serialNumber)), m_step(step), m_extraParams(std::move(extraParams))
{
    // Observed on the posting thread: the page posts it on the main thread
    // as it goes, so the delegate is dropped before it is destroyed.
    m_clearObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(Clear_FOTAOperation_Delegate), [this](const OBLNotification&) { setDelegate(nullptr); });
}

FOTAOperation::~FOTAOperation()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_clearObserver);
}

FOTAManagerDelegate* FOTAOperation::delegate() const
{
    const std::scoped_lock lock(m_mutex);
    return m_delegate;
}

void FOTAOperation::setDelegate(FOTAManagerDelegate* delegate)
{
    const std::scoped_lock lock(m_mutex);
    m_delegate = delegate;
}

void FOTAOperation::postProgress(unsigned progress, const QString& operation)
{
    const QVariantMap info{{QStringLiteral("serialNumber"), m_serialNumber},
                           {QStringLiteral("Progress"), int(progress)},
                           {QStringLiteral("Operation"), operation}};
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(FOTA_RefershProgress_Notification), info));
}

void FOTAOperation::reportDownloadProgress(unsigned progress)
{
    postProgress(progress, QStringLiteral("Download"));
    OBLMainThread::sync([this, progress] {
        if (FOTAManagerDelegate* receiver = delegate())
            receiver->downloadProgress(m_serialNumber, progress);
    });
}

void FOTAOperation::reportFlashProgress(unsigned progress)
{
    postProgress(progress, QStringLiteral("Flash"));
    OBLMainThread::sync([this, progress] {
        if (FOTAManagerDelegate* receiver = delegate())
            receiver->flashProgress(m_serialNumber, progress);
    });
}

bool FOTAOperation::askCanGoOnWithoutOtherProcess()
{
    bool answer = false;
    const bool asked = OBLMainThread::sync([this, &answer] {
        FOTAManagerDelegate* receiver = delegate();
        answer = receiver ? receiver->canGoOnWithoutOtherProcess(m_serialNumber) : true;
    });
    return asked && answer;
}

bool FOTAOperation::askCanGoOnWithError(int error)
{
    bool answer = false;
    const bool asked = OBLMainThread::sync([this, error, &answer] {
        FOTAManagerDelegate* receiver = delegate();
        answer = receiver && receiver->canGoOnWithError(m_serialNumber, error);
    });
    return asked && answer;
}
