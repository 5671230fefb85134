#include "QVDeviceIndicatorImageView.h"

#include "DCWatchedOperationQueue.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLSingleton.h"
#include "QVQueryGropuStatusOp.h"

#include <QMouseEvent>

namespace {

// The indicator service's one lane: questions are answered in the order
// asked, so a burst of tiles does not crowd the pool's locks.
class QVDeviceIndicatorQueue
{
public:
    QVDeviceIndicatorQueue() : queue(std::make_shared<DCWatchedOperationQueue>(QStringLiteral("DeviceIndicator")))
    {
        queue->setMaxConcurrentOperationCount(1);
    }
    ~QVDeviceIndicatorQueue()
    {
        queue->invalidate();
        queue->cancelAllOperations();
        queue->waitUntilAllOperationsAreFinished();
    }
    static std::shared_ptr<QVDeviceIndicatorQueue> shared() { return OBLSingleton<QVDeviceIndicatorQueue>::instance(); }

    std::shared_ptr<DCWatchedOperationQueue> queue;
};

} // namespace

QVDeviceIndicatorImageView::QVDeviceIndicatorImageView(QWidget* parent) : QVImageView(parent) {}

QVDeviceIndicatorImageView::~QVDeviceIndicatorImageView()
{
    if (!m_operationKey.isEmpty())
        QVDeviceIndicatorQueue::shared()->queue->cancelOprationByUUID(m_operationKey);
}

bool QVDeviceIndicatorImageView::asyncQueryDeviceIndicatorStatusByMusicGroupUUID(const QString& uuid,
                                                                                const QString& rootUUID,
                                                                                int groupType)
{
    return queue(uuid, rootUUID, 1, groupType);
}

bool QVDeviceIndicatorImageView::asyncQueryDeviceIndicatorStatusByPlaylistGroupUUID(const QString& playlistID)
{
    return queue(playlistID, {}, 2, 0);
}

bool QVDeviceIndicatorImageView::queue(const QString& uuid, const QString& rootUUID, int type, int groupType)
{
    const auto indicators = QVDeviceIndicatorQueue::shared();
    if (!m_operationKey.isEmpty())
        indicators->queue->cancelOprationByUUID(m_operationKey);
    m_operationKey.clear();
    m_ticket = std::make_shared<int>(0);
    if (uuid.isEmpty())
        return false;
    auto operation = std::make_shared<QVQueryGropuStatusOp>();
    operation->uuid = uuid;
    operation->rootId = rootUUID;
    operation->type = type;
    operation->groupType = groupType;
    const std::weak_ptr<int> ticket = m_ticket;
    const QPointer<QVDeviceIndicatorImageView> view(this);
    m_operationKey = indicators->queue->addOperation(
        operation, m_ticket,
        [view, ticket](const std::shared_ptr<OBLOperation>& finished) {
            const std::shared_ptr<int> asked = ticket.lock();
            if (!view || !asked || view->m_ticket != asked)
                return;
            view->m_operationKey.clear();
            view->showMapStatus(std::static_pointer_cast<QVQueryGropuStatusOp>(finished)->status);
        },
        {});
    return true;
}

QString QVDeviceIndicatorImageView::imageNameForStatus(qint64 status)
{
    if (status == 1)
        return QStringLiteral("phone-green");
    if (status == 0)
        return QStringLiteral("phone-white");
    if (status == -1 || status == -2)
        return QStringLiteral("noPhone");
    return {};
}

QString QVDeviceIndicatorImageView::toolTipKeyForStatus(qint64 status)
{
    if (status == 1)
        return QStringLiteral("Tips_For_Removefromphone");
    if (status == 0)
        return QStringLiteral("Tips_For_Sendtophone");
    return {};
}

void QVDeviceIndicatorImageView::showMapStatus(qint64 status)
{
    m_mapStatus = status;
    const QString name = imageNameForStatus(status);
    setImage(name.isEmpty() ? QPixmap() : QPixmap::fromImage(imageNamed_2(name)));
    const QString tipKey = toolTipKeyForStatus(status);
    setToolTip(tipKey.isEmpty() ? QString() : OBLLocalization::localizedString(tipKey));
}

void QVDeviceIndicatorImageView::clearStatus()
{
    if (!m_operationKey.isEmpty())
        QVDeviceIndicatorQueue::shared()->queue->cancelOprationByUUID(m_operationKey);
    m_operationKey.clear();
    m_ticket.reset();
    m_mapStatus = unknownStatus;
    setImage(QPixmap());
    setToolTip(QString());
}

void QVDeviceIndicatorImageView::setAction(QObject* target, Action action)
{
    m_target = target;
    m_action = std::move(action);
}

void QVDeviceIndicatorImageView::waitForQueries()
{
    QVDeviceIndicatorQueue::shared()->queue->waitUntilAllOperationsAreFinished();
}

void QVDeviceIndicatorImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled() || m_mapStatus < 0 || !m_target || !m_action) {
        QVImageView::mousePressEvent(event);
        return;
    }
    event->accept();
    // The action may replace the tile; hold the action for the call.
    const Action action = m_action;
    action(this);
}
