#include "QVDeviceIndicatorImageView.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "QVDeviceIndicatorHelper.h"
#include "QVQueryGropuStatusOp.h"
#include "QVQueryStatusOp.h"

#include <QMouseEvent>

QVDeviceIndicatorImageView::QVDeviceIndicatorImageView(QWidget* parent)
    : DropImageView(parent), m_self(std::make_shared<QPointer<QVDeviceIndicatorImageView>>(this))
{
    setAccessibleName(OBLLocalization::localizedString(QStringLiteral("ControlName_Phone_Indicator")));
}

QVDeviceIndicatorImageView::~QVDeviceIndicatorImageView() = default;

bool QVDeviceIndicatorImageView::asked(const QString& uuid)
{
    if (uuid.isEmpty())
        return false;
    m_lastUUID = uuid;
    return true;
}

namespace {

QVDeviceIndicatorHelper::Action callBackOf(const std::shared_ptr<QPointer<QVDeviceIndicatorImageView>>& self)
{
    return [self](const std::shared_ptr<OBLOperation>& finished) {
        if (QVDeviceIndicatorImageView* view = self->data())
            view->asyncQueryDeviceIndicatorStatusCallBack(finished);
    };
}

} // namespace

bool QVDeviceIndicatorImageView::asyncQueryDeviceIndicatorStatusByGalleryUUID(
    const QString& uuid, const std::shared_ptr<PCGalleryContent>& pvMediaContent, int mediaType)
{
    if (!asked(uuid))
        return false;
    QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper()->fetchGalleryMapStatus(uuid, pvMediaContent, mediaType,
                                                                                   m_self, callBackOf(m_self));
    return true;
}

bool QVDeviceIndicatorImageView::asyncQueryDeviceIndicatorStatusByGalleryGroupUUID(const QString& uuid,
                                                                                  const QStringList& contentIds,
                                                                                  int groupType)
{
    if (!asked(uuid))
        return false;
    QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper()->fetchGalleryGroupMapStatus(uuid, contentIds, groupType,
                                                                                        m_self, callBackOf(m_self));
    return true;
}

bool QVDeviceIndicatorImageView::asyncQueryDeviceIndicatorStatusByMusicGroupUUID(const QString& uuid,
                                                                                const QString& rootUUID,
                                                                                int groupType)
{
    if (!asked(uuid))
        return false;
    QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper()->fetchMusicGroupMapStatus(uuid, rootUUID, groupType,
                                                                                      m_self, callBackOf(m_self));
    return true;
}

bool QVDeviceIndicatorImageView::asyncQueryDeviceIndicatorStatusByPlaylistGroupUUID(const QString& playlistID)
{
    if (!asked(playlistID))
        return false;
    QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper()->fetchPlaylistGroupMapStatus(playlistID, m_self,
                                                                                         callBackOf(m_self));
    return true;
}

void QVDeviceIndicatorImageView::asyncQueryDeviceIndicatorStatusCallBack(const std::shared_ptr<OBLOperation>& operation)
{
    if (!operation)
        return;
    qint64 status = -1;
    if (const auto* item = dynamic_cast<const QVQueryStatusOp*>(operation.get())) {
        if (item->uuid != m_lastUUID)
            return;
        status = item->status;
    } else if (const auto* group = dynamic_cast<const QVQueryGropuStatusOp*>(operation.get())) {
        if (group->uuid != m_lastUUID)
            return;
        status = group->status;
    }
    showMapStatus(status);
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
    // The "no phone" picture is shown: it says why nothing can be sent.
    if (status == -1 || status == -2)
        return QStringLiteral("No_Phone");
    return {};
}

void QVDeviceIndicatorImageView::showMapStatus(qint64 status)
{
    const auto helper = QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper();
    if (status == 1)
        refreshByImage(helper->mappedImg());
    else if (status == 0)
        refreshByImage(helper->unmappedImg());
    else if (status == -1 || status == -2)
        refreshByImage(helper->unknownImg());
    m_mapStatus = status;
    transformedToolTipFromMap(status);
}

void QVDeviceIndicatorImageView::transformedToolTipFromMap(qint64 status)
{
    const QString key = toolTipKeyForStatus(status);
    const QString tip = key.isEmpty() ? QString() : OBLLocalization::localizedString(key, {}, QLatin1String(""));
    setToolTip(tip);
    // A screen reader hears what a click does, or what the mark is for.
    setAccessibleName(tip.isEmpty() ? OBLLocalization::localizedString(QStringLiteral("ControlName_Phone_Indicator"))
                                    : tip);
}

void QVDeviceIndicatorImageView::refreshByImage(const QImage& image)
{
    if (image.isNull())
        return;
    if (OBLMainThread::isMainThread()) {
        setImage(QPixmap::fromImage(image));
        update();
        return;
    }
    const std::weak_ptr<QPointer<QVDeviceIndicatorImageView>> self = m_self;
    OBLMainThread::async([self, image] {
        if (const auto alive = self.lock(); alive && *alive) {
            (*alive)->setImage(QPixmap::fromImage(image));
            (*alive)->update();
        }
    });
}

void QVDeviceIndicatorImageView::clearStatus()
{
    m_lastUUID.clear();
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
    QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper()->waitUntilAllOperationsAreFinished();
}

void QVDeviceIndicatorImageView::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    if (m_mapStatus < 0) {
        DropImageView::mousePressEvent(event);
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !m_target || !m_action)
        return;
    // The action may replace the cell; hold the action for the call.
    const Action action = m_action;
    action(this);
}
