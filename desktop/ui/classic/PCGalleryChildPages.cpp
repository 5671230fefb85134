#include "PCGalleryChildPages.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "PCMediaViewController.h"
#include "PCMovieParser.h"
#include "PCNavigationCenter.h"
#include "PCQUOVAExtractor.h"
#include "QVMessageBox.h"

#include <QWidget>

namespace PCGalleryChildPages {

void PageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_relayout();
}

void hideView(PCMediaViewController* page)
{
    if (page && page->isViewLoaded())
        page->view()->hide();
}

void showView(PCMediaViewController* page)
{
    if (page)
        page->view()->show();
}

bool isViewHidden(PCMediaViewController* page)
{
    return !page || !page->isViewLoaded() || page->view()->isHidden();
}

std::shared_ptr<PCNavigationCenter> backStack()
{
    return PCNavigationCenter::sharedPCNavigationCenter();
}

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

std::optional<qint64> numberOf(const OBLNotification& notification)
{
    const std::any& object = notification.object();
    if (const int* value = std::any_cast<int>(&object))
        return *value;
    if (const qint64* value = std::any_cast<qint64>(&object))
        return *value;
    if (const QVariant* value = std::any_cast<QVariant>(&object); value && value->canConvert<qint64>())
        return value->toLongLong();
    return std::nullopt;
}

void postEditState(const PCGalleryContent& item)
{
    const auto center = OBLNotificationCenter::defaultCenter();
    if (item.burstFiles() && !item.burstFiles()->isEmpty()) {
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_BURST_EDIT_STATE), QVariant(true)));
        return;
    }
    const bool hasQuova = item.quovaFiles() && !item.quovaFiles()->isEmpty();
    bool hasFrames = false;
    if (hasQuova)
        for (const PCGalleryContentPtr& member : *item.quovaFiles())
            if (member && member->galleryType() == 2 && !member->galleryPath().isEmpty()) {
                hasFrames = PCQUOVAExtractor(member->galleryPath()).frameCount() > 0;
                break;
            }
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA_EDIT_STATE),
                                       QVariant(QVariantList{hasQuova, hasFrames})));
}

bool checkMovie(const QString& path, bool zeroLengthRefused, QSize* naturalSize)
{
    PCMovieParser movie(path);
    const bool opened = movie.open();
    if (opened && !(zeroLengthRefused && movie.getMovieDuration() == 0)) {
        if (naturalSize)
            *naturalSize = movie.getMovieRes();
        return true;
    }
    ShowMessageBox(text("Video_Resolution_Not_Support_Title"), 1, text("IDS_MediaPlayFailed"));
    return false;
}

QRect videoFrame(const QSize& pageSize, const QSize& naturalSize)
{
    if (pageSize.width() > naturalSize.width() && pageSize.height() > naturalSize.height())
        return {(pageSize.width() - naturalSize.width()) / 2, (pageSize.height() - naturalSize.height()) / 2,
                naturalSize.width(), naturalSize.height()};
    return {QPoint(0, 0), pageSize};
}

PCGalleryContentList filtered(const PCGalleryContentList& items, qint64 galleryType)
{
    PCGalleryContentList kind;
    for (const PCGalleryContentPtr& item : items)
        if (item && item->galleryType() == galleryType)
            kind.append(item);
    return kind;
}

qsizetype indexOf(const PCGalleryContentList& items, const PCGalleryContentPtr& item)
{
    return items.indexOf(item);
}

qsizetype indexOfID(const PCGalleryContentList& items, const QString& gallaryID)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i) && items.at(i)->gallaryID() == gallaryID)
            return i;
    return -1;
}

} // namespace PCGalleryChildPages
