#include "QVGalleryInfoViewController.h"

#include "DCSplitViewController.h"
#include "HubrixNotifications.h"
#include "NSString_Utility.h"
#include "OBLLocalization.h"
#include "OBLViewFrame.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCSyncDevice.h"
#include "QVDateFormateHelper.h"
#include "QVGalleryInfo.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVPageShell.h"
#include "QVPhotoCropViewController.h"
#include "QVPhotoDetailViewController.h"
#include "QVViewPathMgr.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QTimeZone>
#include <QWidget>

namespace {

// Level-1 bits of the items the pane shows: a phone item is a photo or a
// video; a library item may also be a burst, a highlight video or a
// slow-motion video.
constexpr qint64 kPhoneBit = 2;
constexpr qint64 kPhoneItemKeys = 512 | 1024;
constexpr qint64 kLibraryItemKeys = 512 | 1024 | 2048 | 4096 | 2097152;

// The fields' block, kept at the top of the pane, in y-up numbers of its
// own. The rows below the date are placed by setIsPhone.
constexpr qreal kInfoHeight = 260;
constexpr qreal kFieldX = 14;
constexpr qreal kFieldWidth = 246;
constexpr qreal kFieldHeight = 18;
const QRectF kNameFrame(kFieldX, 222, kFieldWidth, 24);
const QRectF kCreateCaptionFrame(kFieldX, 190, kFieldWidth, kFieldHeight);
const QRectF kCreateValueFrame(kFieldX, 168, kFieldWidth, kFieldHeight);
// A value sits 22 below its caption, the next caption 32 below that value.
constexpr qreal kCaptionToValue = 22;
constexpr qreal kValueToCaption = 32;

const QColor kNameColor(0, 0, 0);
const QColor kValueColor(168, 168, 168);

QString notificationText(const std::any& object)
{
    if (const auto* text = std::any_cast<QString>(&object))
        return *text;
    if (const auto* variant = std::any_cast<QVariant>(&object))
        return variant->toString();
    return {};
}

QLabel* makeField(QWidget* parent, const QColor& colour)
{
    auto* field = new QLabel(parent);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, colour);
    field->setPalette(palette);
    field->setTextFormat(Qt::PlainText);
    return field;
}

void moveOrigin(QWidget* field, qreal x, qreal y)
{
    QRectF frame = OBLViewFrame::frame(field);
    frame.moveTo(x, y);
    OBLViewFrame::setFrame(field, frame);
}

} // namespace

QVGalleryInfoViewController::QVGalleryInfoViewController()
    : m_cropVC(OBLViewController::make<QVPhotoCropViewController>())
{
    setViewName(QStringLiteral("GalleryInfo"));
    setShowSearch(false);
}

QVGalleryInfoViewController::~QVGalleryInfoViewController()
{
    // The pages may be gone already: only the controls are taken away.
    removeCropControls();
    OBLNotificationCenter::defaultCenter()->removeObserver(m_updateObserver);
    m_galleryInfo.reset();
    m_cropVC.reset();
}

std::unique_ptr<QWidget> QVGalleryInfoViewController::loadView()
{
    // The navigation's own widgets stay, hidden, so that what the container
    // asks of any navigation still finds them.
    std::unique_ptr<QWidget> view = QVNaviViewController::loadView();
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->hide();

    m_infoView = new QWidget(view.get());
    m_nameLabel = makeField(m_infoView, kNameColor);
    QFont nameFont = m_nameLabel->font();
    nameFont.setBold(true);
    m_nameLabel->setFont(nameFont);
    m_textCreate = makeField(m_infoView, kValueColor);
    m_textFormat = makeField(m_infoView, kValueColor);
    m_textResolution = makeField(m_infoView, kValueColor);
    m_textSize = makeField(m_infoView, kValueColor);
    const std::pair<QLabel**, const char*> captions[] = {
        {&m_labelCreate, "Photo_Detail_Modify_time"},
        {&m_labelFormat, "File_Format"},
        {&m_labelResolution, "Img_Resolution"},
        {&m_labelSize, "File_Size"},
    };
    for (const auto& [field, key] : captions) {
        *field = makeField(m_infoView, kNameColor);
        const QString text = OBLLocalization::localizedString(QString::fromLatin1(key));
        (*field)->setText(text);
        (*field)->setToolTip(text);
    }
    m_infoView->resize(int(kFieldX * 2 + kFieldWidth), int(kInfoHeight));
    OBLViewFrame::setFrame(m_nameLabel, kNameFrame);
    OBLViewFrame::setFrame(m_labelCreate, kCreateCaptionFrame);
    OBLViewFrame::setFrame(m_textCreate, kCreateValueFrame);
    for (QLabel* field : {m_labelFormat, m_textFormat, m_labelResolution, m_textResolution, m_labelSize, m_textSize})
        field->resize(int(kFieldWidth), int(kFieldHeight));

    m_updateObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL),
        [this](const OBLNotification& notification) { updateGalleryNotification(notification); });
    return view;
}

bool QVGalleryInfoViewController::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = QVNaviViewController::eventFilter(watched, event);
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutInfoView();
    return handled;
}

void QVGalleryInfoViewController::layoutInfoView()
{
    const QRectF bounds = OBLViewFrame::bounds(view());
    OBLViewFrame::setFrame(m_infoView, QRectF(0, bounds.height() - kInfoHeight, bounds.width(), kInfoHeight));
}

#define QV_GALLERY_INFO_FIELD(name, member) \
    QLabel* QVGalleryInfoViewController::name() \
    { \
        view(); \
        return member; \
    }
QV_GALLERY_INFO_FIELD(nameLabel, m_nameLabel)
QV_GALLERY_INFO_FIELD(textCreate, m_textCreate)
QV_GALLERY_INFO_FIELD(textFormat, m_textFormat)
QV_GALLERY_INFO_FIELD(textResolution, m_textResolution)
QV_GALLERY_INFO_FIELD(textSize, m_textSize)
QV_GALLERY_INFO_FIELD(labelCreate, m_labelCreate)
QV_GALLERY_INFO_FIELD(labelFormat, m_labelFormat)
QV_GALLERY_INFO_FIELD(labelResolution, m_labelResolution)
QV_GALLERY_INFO_FIELD(labelSize, m_labelSize)
#undef QV_GALLERY_INFO_FIELD

// ---- the record

void QVGalleryInfoViewController::setGalleryInfo(std::shared_ptr<const QVGalleryInfo> info)
{
    m_galleryInfo = std::move(info);
    showGalleryInfo();
}

void QVGalleryInfoViewController::showGalleryInfo()
{
    view();
    const QVGalleryInfo empty;
    const QVGalleryInfo& info = m_galleryInfo ? *m_galleryInfo : empty;
    m_nameLabel->setText(info.name());
    m_textCreate->setText(info.date());
    m_textFormat->setText(info.format());
    m_textResolution->setText(info.resolution());
    m_textSize->setText(info.size());
}

void QVGalleryInfoViewController::setToolTipForView()
{
    view();
    for (QLabel* field : {m_nameLabel, m_textCreate, m_textFormat, m_textResolution, m_textSize})
        field->setToolTip(field->text());
}

QString QVGalleryInfoViewController::formatOfName(const QString& name)
{
    // The extension of the last component, as it is written; a leading dot
    // starts a name, not an extension.
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 ? last.mid(dot + 1) : QString();
}

void QVGalleryInfoViewController::updateGalleryID(const QString& mediaID)
{
    const PCMediaFilePtr record = PCMediaOperation::sharedPCMediaOperation()->fetchGalleryMediaFileWithID(mediaID);
    auto info = std::make_shared<QVGalleryInfo>();
    if (record) {
        const QString name = record->mediaName().value_or(QString());
        info->setName(name);
        if (record->mediaDate())
            info->setDate(QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(*record->mediaDate()));
        info->setFormat(formatOfName(name));
        info->setResolution(stringForRes(record->mediaRes().value_or(QString())));
    }
    // A negative count is no size: it reads as none.
    info->setSize(stringForSize(quint64(std::max<qint64>(0, record ? record->mediaSize().value_or(0) : 0))));
    setGalleryInfo(std::move(info));
    setToolTipForView();
}

void QVGalleryInfoViewController::updatePhoneGalleryID(const QString& uuid)
{
    const auto items = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->fetchAllDeviceGallerys();
    QVPhoneViewGalleryContentPtr found;
    for (const QVPhoneViewGalleryContentPtr& item : items.value_or(QVGalleryPhoneViewDataManager::Items())) {
        if (item && item->uuid() == uuid)
            found = item;
    }
    auto info = std::make_shared<QVGalleryInfo>();
    if (found) {
        info->setName(found->name());
        info->setDate(QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(
            QDateTime::fromMSecsSinceEpoch(qint64(found->date() * 1000.0), QTimeZone::systemTimeZone())));
        info->setFormat(formatOfName(found->name()));
    }
    info->setSize(stringForSize(found ? found->size() : 0));
    setGalleryInfo(std::move(info));
    setToolTipForView();
}

void QVGalleryInfoViewController::updateGalleryNotification(const OBLNotification& notification)
{
    const QString itemID = notificationText(notification.object());
    m_hops.onMainThread([this, itemID] {
        if (m_isPhone)
            updatePhoneGalleryID(itemID);
        else
            updateGalleryID(itemID);
    });
}

// ---- the view path

void QVGalleryInfoViewController::resetToLibraryGallery()
{
    QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel1forKeys({QStringLiteral("1")}, {QStringLiteral("nil")},
                                                                        QVViewPathMgr::Completion());
}

bool QVGalleryInfoViewController::setViewPath()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isEmpty())
        return false;
    view();
    const qint64 code = paths->level1KeyCode();
    const bool phoneItem = (code & 3) == kPhoneBit;
    const QString key = QString::number(code & (phoneItem ? kPhoneItemKeys : kLibraryItemKeys));
    const QStringList keys = paths->level1Keys();
    const QStringList values = paths->level1Values();
    const qsizetype at = keys.indexOf(key);
    if (at < 0 || at >= values.size()) {
        PCLogControl::outputLog("GalleryInfo setViewPath no item key:%s", qPrintable(key));
        resetToLibraryGallery();
        return false;
    }
    setIsPhone(phoneItem);
    const QString& itemID = values.at(at);
    if (!phoneItem) {
        updateGalleryID(itemID);
        return true;
    }
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (phone && phone->device() && phone->device()->available()) {
        updatePhoneGalleryID(itemID);
        return true;
    }
    PCLogControl::outputLog("GalleryInfo setViewPath phone not available");
    resetToLibraryGallery();
    return false;
}

void QVGalleryInfoViewController::activate() {}

void QVGalleryInfoViewController::deactivate()
{
    QVNaviViewController::deactivate();
    endCrop();
}

void QVGalleryInfoViewController::notifyDeviceVanished(const OBLNotification& notification)
{
    QVNaviViewController::notifyDeviceVanished(notification);
    if (m_isPhone)
        resetToLibraryGallery();
}

// ---- layout

void QVGalleryInfoViewController::setIsPhone(bool isPhone)
{
    m_isPhone = isPhone;
    view();
    const QRectF date = OBLViewFrame::frame(m_textCreate);
    const qreal x = date.x();
    const qreal y0 = date.y() - kValueToCaption;
    if (isPhone) {
        moveOrigin(m_labelSize, x, y0);
        moveOrigin(m_textSize, x, y0 - kCaptionToValue);
        for (QLabel* field : {m_labelFormat, m_textFormat, m_labelResolution, m_textResolution})
            field->hide();
        return;
    }
    const qreal step = kCaptionToValue + kValueToCaption;
    moveOrigin(m_labelFormat, x, y0);
    moveOrigin(m_textFormat, x, y0 - kCaptionToValue);
    moveOrigin(m_labelResolution, x, y0 - step);
    moveOrigin(m_textResolution, x, y0 - step - kCaptionToValue);
    moveOrigin(m_labelSize, x, y0 - 2 * step);
    moveOrigin(m_textSize, x, y0 - 2 * step - kCaptionToValue);
    for (QLabel* field : {m_labelFormat, m_textFormat, m_labelResolution, m_textResolution})
        field->show();
}

// ---- crop

bool QVGalleryInfoViewController::beginCrop()
{
    if (!m_cropVC)
        return false;
    QWidget* controls = m_cropVC->view();
    controls->setParent(view());
    OBLViewFrame::setFrame(controls, OBLViewFrame::bounds(view()));
    controls->show();
    controls->raise();
    m_cropVC->resetSelection();
    return true;
}

void QVGalleryInfoViewController::removeCropControls()
{
    if (m_cropVC && m_cropVC->isViewLoaded()) {
        m_cropVC->view()->hide();
        m_cropVC->releaseViewFromParent();
    }
}

bool QVGalleryInfoViewController::endCrop()
{
    // The detail page's own end of the crop may come back here: once is
    // enough.
    if (!m_cropVC || m_endingCrop)
        return false;
    m_endingCrop = true;
    removeCropControls();
    bool told = false;
    // The detail page's end is looked up by name: the page answers it when
    // it has an image editor, and says whether it restored its controls.
    const std::shared_ptr<OBLViewController> centre =
        QVPageShell::shared()->mediaSplitViewController()->centerVC();
    if (centre && centre->inherits(QVPhotoDetailViewController::staticMetaObject.className())) {
        const QMetaObject* meta = centre->metaObject();
        const int index = meta->indexOfMethod("endCrop()");
        if (index >= 0) {
            const QMetaMethod method = meta->method(index);
            if (method.returnType() == QMetaType::Bool) {
                bool restored = false;
                told = method.invoke(centre.get(), Qt::DirectConnection, Q_RETURN_ARG(bool, restored)) && restored;
            } else {
                told = method.invoke(centre.get(), Qt::DirectConnection);
            }
        }
    }
    m_endingCrop = false;
    return told;
}
