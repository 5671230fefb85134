#include "DCImageEditViewController.h"

#include "DCEditableImage.h"
#include "DCImageCropTool.h"
#include "DCImageUtility.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCLogControl.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The scale limits, and the wheel's step, as single-precision values.
constexpr double minScale = double(0.02f);
constexpr double maxScale = 5.0;
constexpr double wheelStep = double(0.02f);
constexpr double zoomStep = 0.25;
// The crop tool's border colour, in single precision as the tool has it.
const QColor cropBorderColour = QColor::fromRgbF(0.157f, 0.686f, 1.0f, 1.0f);
// Qt's wheel reports eighths of a degree, 120 to a notch; the editor counts
// notches, as the platform's line deltas do.
constexpr double wheelNotch = 120.0;

double limitedScale(double scale)
{
    return std::clamp(scale, minScale, maxScale);
}

int rounded(double value)
{
    return int(value + 0.5);
}

// Makes the bytes written at path durable before the rename publishes them.
bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool DCImageEditViewController::ShownPicture::matches(const DCEditableImage& other, const QRectF& otherRect) const
{
    return image == &other && !picture.isNull() && scaleX == other.scaleX() && scaleY == other.scaleY()
        && rotation == other.rotation() && translateX == other.translateX() && translateY == other.translateY()
        && rect == otherRect;
}

DCImageEditViewController::DCImageEditViewController(const QString& nibName)
{
    setObjectName(nibName);
}

DCImageEditViewController::~DCImageEditViewController()
{
    saveEditableImageWithAlarm(true, QUrl(), QString());
    if (m_canvas) {
        m_canvas->setDrawDelegate(nullptr);
        m_canvas->setNextResponder(nullptr);
    }
    if (m_frameObserver)
        OBLNotificationCenter::defaultCenter()->removeObserver(m_frameObserver);
    m_savingDelegate = nullptr;
    cleanEditTools();
    m_currentImg.reset();
}

std::unique_ptr<QWidget> DCImageEditViewController::loadView()
{
    auto canvas = std::make_unique<DCImageEditView>();
    m_canvas = canvas.get();
    canvas->setDrawDelegate(this);
    canvas->setNextResponder(this);
    auto field = [&canvas](const char* name) {
        auto* label = new QLabel(canvas.get());
        label->setObjectName(QString::fromLatin1(name));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    m_imageEditToolDescriptionTextField = field("imageEditToolDescriptionTextField");
    m_zoomDescriptionTextField = field("zoomDescriptionTextField");
    m_rotationDescriptionTextField = field("rotationDescriptionTextField");
    m_cropDescriptionTextField = field("cropDescriptionTextField");
    m_imageURLTextField = field("imageURLTextField");
    m_imageEditedSizeTextField = field("imageEditedSizeTextField");
    // A column at the top left, out of the way of the picture's centre.
    int y = 4;
    for (QLabel* label : {m_imageEditToolDescriptionTextField.data(), m_zoomDescriptionTextField.data(),
                          m_rotationDescriptionTextField.data(), m_cropDescriptionTextField.data(),
                          m_imageURLTextField.data(), m_imageEditedSizeTextField.data()}) {
        label->move(4, y);
        y += 18;
    }
    setInfoVisible(false);
    return canvas;
}

DCImageEditView* DCImageEditViewController::canvas()
{
    view();
    return m_canvas;
}

QLabel* DCImageEditViewController::imageEditToolDescriptionTextField()
{
    view();
    return m_imageEditToolDescriptionTextField;
}

QLabel* DCImageEditViewController::zoomDescriptionTextField()
{
    view();
    return m_zoomDescriptionTextField;
}

QLabel* DCImageEditViewController::rotationDescriptionTextField()
{
    view();
    return m_rotationDescriptionTextField;
}

QLabel* DCImageEditViewController::cropDescriptionTextField()
{
    view();
    return m_cropDescriptionTextField;
}

QLabel* DCImageEditViewController::imageURLTextField()
{
    view();
    return m_imageURLTextField;
}

QLabel* DCImageEditViewController::imageEditedSizeTextField()
{
    view();
    return m_imageEditedSizeTextField;
}

// ---- set-up and the registry

void DCImageEditViewController::addImageEditViewToView(QWidget* host)
{
    if (!host)
        return;
    QWidget* canvas = view();
    canvas->setParent(nullptr);
    // The canvas follows the host's size, as its frame did the host's bounds.
    QLayout* layout = host->layout();
    if (!layout) {
        layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    canvas->setParent(host);
    canvas->setGeometry(host->rect());
    layout->addWidget(canvas);
    canvas->show();
}

void DCImageEditViewController::viewCtrlWillAppear()
{
    if (m_frameObserver)
        return;
    m_frameObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        NSViewFrameDidChangeNotification,
        [this](const OBLNotification& notification) { imageEditorViewDidResized(notification); });
}

void DCImageEditViewController::viewCtrlWillDisappear()
{
    m_savingDelegate = nullptr;
    if (m_frameObserver) {
        OBLNotificationCenter::defaultCenter()->removeObserver(m_frameObserver);
        m_frameObserver = 0;
    }
    if (m_canvas)
        m_canvas->setDrawDelegate(nullptr);
}

void DCImageEditViewController::resetCurrentImage(std::shared_ptr<DCEditableImage> image)
{
    if (image) {
        cleanEditTools();
        m_currentImg = std::move(image);
        m_shown = {};
        if (!m_currentImg->url().isEmpty() && imageURLTextField())
            m_imageURLTextField->setText(m_currentImg->url().toString());
    }
    refresh();
}

void DCImageEditViewController::resetScaleType(int type)
{
    if (type == m_actionType)
        return;
    if (type == 0)
        fitin();
    m_actionType = type;
}

bool DCImageEditViewController::addEditTool(std::shared_ptr<DCImageEditTool> tool)
{
    if (!tool)
        return false;
    const QString key = DCImageEditTool::getImageEditToolGUID(tool->metaObject());
    m_editToolDict.remove(key);
    tool->deactive();
    tool->setActionDelegate(this);
    m_editToolDict.insert(key, std::move(tool));
    return true;
}

bool DCImageEditViewController::activeEditToolByClass(const QMetaObject* toolClass)
{
    if (toolClass) {
        const QString key = DCImageEditTool::getImageEditToolGUID(toolClass);
        if (key == m_activeEditToolGUID) {
            refresh();
            return false;
        }
        if (DCImageEditTool* active = activeEditTool())
            active->deactive();
        if (const auto tool = m_editToolDict.value(key))
            tool->active();
        m_activeEditToolGUID = key;
    } else {
        if (DCImageEditTool* active = activeEditTool())
            active->deactive();
        m_activeEditToolGUID.clear();
    }
    refresh();
    return true;
}

DCImageEditTool* DCImageEditViewController::activeEditTool() const
{
    if (m_activeEditToolGUID.isEmpty())
        return nullptr;
    return m_editToolDict.value(m_activeEditToolGUID).get();
}

void DCImageEditViewController::cleanEditTools()
{
    m_activeEditToolGUID.clear();
    for (const auto& tool : std::as_const(m_editToolDict))
        tool->setActionDelegate(nullptr);
    m_editToolDict.clear();
}

// ---- the view transform and the display

QSizeF DCImageEditViewController::fitinSize() const
{
    if (!m_currentImg || !m_canvas)
        return {0, 0};
    return DCImageUtility::fitSize(m_currentImg->editedImageSize(), QSizeF(m_canvas->size()));
}

void DCImageEditViewController::fitin()
{
    if (!m_currentImg || !m_canvas)
        return;
    const double editedWidth = m_currentImg->editedImageSize().width();
    const double scale = limitedScale(editedWidth != 0 ? fitinSize().width() / editedWidth : minScale);
    m_currentImg->setScaleX(scale, scale);
    m_currentImg->setTranslateX(0, 0);
    _refresh();
}

void DCImageEditViewController::actual()
{
    if (!m_currentImg)
        return;
    m_currentImg->setScaleX(1.0, 1.0);
    m_currentImg->setTranslateX(0, 0);
    _refresh();
}

void DCImageEditViewController::stepZoomIn()
{
    stepZoom(true);
}

void DCImageEditViewController::stepZoomOut()
{
    stepZoom(false);
}

// A step in lowers the scale, as a wheel step up does: kept as it stands,
// since no page allows zooming.
void DCImageEditViewController::stepZoom(bool zoomIn)
{
    if (m_actionType != 1 || !m_allowZoomImage || !m_currentImg)
        return;
    setScale(m_currentImg->scaleX() + (zoomIn ? -zoomStep : zoomStep));
}

void DCImageEditViewController::setScale(double scale)
{
    scale = limitedScale(scale);
    m_currentImg->setScaleX(scale, scale);
    _refresh();
}

void DCImageEditViewController::refresh()
{
    if (m_actionType == 0)
        fitin();
    _refresh();
}

void DCImageEditViewController::_refresh()
{
    getImageInfo();
    if (m_canvas)
        m_canvas->update();
}

void DCImageEditViewController::showHideInfo(bool show)
{
    view();
    setInfoVisible(show);
}

void DCImageEditViewController::setInfoVisible(bool show)
{
    for (QLabel* label : {m_imageEditToolDescriptionTextField.data(), m_zoomDescriptionTextField.data(),
                          m_rotationDescriptionTextField.data(), m_cropDescriptionTextField.data(),
                          m_imageURLTextField.data(), m_imageEditedSizeTextField.data()}) {
        if (label)
            label->setVisible(show);
    }
}

void DCImageEditViewController::getImageInfo()
{
    if (!m_currentImg || !imageEditToolDescriptionTextField())
        return;
    DCImageEditTool* tool = activeEditTool();
    const double scale = m_currentImg->scaleX();
    m_imageEditToolDescriptionTextField->setText(tool ? tool->imageEditToolDescription() : QString());
    m_zoomDescriptionTextField->setText(QString::asprintf("%d%%", rounded(scale * 100)));
    m_rotationDescriptionTextField->setText(QString::asprintf("%f", m_currentImg->rotation()));
    const QSizeF edited = m_currentImg->editedImageSize();
    m_imageEditedSizeTextField->setText(
        QString::asprintf("%d x %d", rounded(edited.width()), rounded(edited.height())));
    if (const auto* crop = dynamic_cast<const DCImageCropTool*>(tool)) {
        const QRectF rect = crop->cropRect();
        m_cropDescriptionTextField->setText(
            QString::asprintf("%d x %d", rounded(rect.width() / scale), rounded(rect.height() / scale)));
    }
}

// ---- drawing

const QImage& DCImageEditViewController::shownPicture(const QRectF& rect)
{
    DCEditableImage& image = *m_currentImg;
    if (m_shown.matches(image, rect)) {
        // What the draw would have worked out; the tools read it.
        image.setVisiableRect(m_shown.visiableRect);
        return m_shown.picture;
    }
    const QSize size = rect.size().toSize();
    m_shown = {};
    if (size.isEmpty())
        return m_shown.picture;
    // Opaque, white where no picture lies: painting it is a plain copy.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(DCImageUtility::yUpTransform(rect.height()));
        image.drawWithContext(&painter, rect);
    }
    m_shown.image = &image;
    m_shown.scaleX = image.scaleX();
    m_shown.scaleY = image.scaleY();
    m_shown.rotation = image.rotation();
    m_shown.translateX = image.translateX();
    m_shown.translateY = image.translateY();
    m_shown.rect = rect;
    m_shown.visiableRect = image.visiableRect();
    m_shown.picture = std::move(picture);
    return m_shown.picture;
}

const QImage& DCImageEditViewController::dimmedPicture()
{
    if (m_shown.dimmed.isNull() && !m_shown.picture.isNull()) {
        // The crop tool's dimming of the visible image, done once per view
        // transform: 50 % black over the picture, in whole points.
        m_shown.dimmed = m_shown.picture.copy();
        QPainter painter(&m_shown.dimmed);
        painter.setTransform(DCImageUtility::yUpTransform(m_shown.rect.height()));
        const QRectF v = m_shown.visiableRect;
        painter.fillRect(QRectF(rounded(v.x()), rounded(v.y()), rounded(v.width()), rounded(v.height())),
                         QColor::fromRgbF(0, 0, 0, 0.5));
    }
    return m_shown.dimmed;
}

// While a placed crop is dragged, the picture comes from two caches, dimmed
// outside the crop and plain inside it, one copy for the whole canvas; the
// crop tool then draws clipped to the crop, so that its own dimming, the
// same colour over the same pixels, costs nothing. Qt blends a translucent
// fill line by line at a cost per line: the tall strips beside a crop,
// blended on every drag event, cost several copies of the canvas.
bool DCImageEditViewController::drawCropFromCaches(QPainter* context, DCImageEditTool* tool, const QRectF& rect)
{
    const auto* crop = dynamic_cast<const DCImageCropTool*>(tool);
    if (!crop || !crop->actived() || crop->scaleBeforeResize() != 0 || m_shown.picture.isNull())
        return false;
    const QRectF k = crop->cropRect();
    if (k.width() == 0 && k.height() == 0)
        return false;
    const QImage& dimmed = dimmedPicture();
    const int height = int(rect.height());
    // The crop in the widget's pixels, top first.
    const QRect inside = QRect(QPoint(rounded(k.left()), height - rounded(k.top() + k.height())),
                               QPoint(rounded(k.left() + k.width()) - 1, height - rounded(k.top()) - 1))
                             .intersected(m_shown.picture.rect());
    const QRect whole = m_shown.picture.rect();
    const QRect above(whole.left(), whole.top(), whole.width(), std::max(0, inside.top()));
    const QRect below(QPoint(whole.left(), inside.bottom() + 1), whole.bottomRight());
    const QRect left(QPoint(whole.left(), inside.top()), QPoint(inside.left() - 1, inside.bottom()));
    const QRect right(QPoint(inside.right() + 1, inside.top()), QPoint(whole.right(), inside.bottom()));
    const QTransform yUp = context->transform();
    context->resetTransform();
    if (inside.isEmpty()) {
        context->drawImage(QPointF(0, 0), dimmed);
    } else {
        for (const QRect& part : {above, below, left, right}) {
            if (!part.isEmpty())
                context->drawImage(part.topLeft(), dimmed, part);
        }
        context->drawImage(inside.topLeft(), m_shown.picture, inside);
    }
    // Clipped to the crop, the tool's dimming is dropped whole; so is the
    // outer half of its border's 2-point stroke, drawn here in its colour.
    context->setClipRect(inside);
    context->setTransform(yUp);
    tool->drawWithContext(context, rect);
    context->setClipping(false);
    context->resetTransform();
    const QRect ring = inside.adjusted(-1, -1, 1, 1);
    for (const QRect& edge : {QRect(ring.left(), ring.top(), ring.width(), 1),
                              QRect(ring.left(), ring.bottom(), ring.width(), 1),
                              QRect(ring.left(), ring.top(), 1, ring.height()),
                              QRect(ring.right(), ring.top(), 1, ring.height())})
        context->fillRect(edge, cropBorderColour);
    context->setTransform(yUp);
    return true;
}

void DCImageEditViewController::imageEditViewDrawWithContext(DCImageEditView* view, QPainter* context,
                                                             const QRectF& rect)
{
    if (!view || !context)
        return;
    DCImageEditTool* tool = activeEditTool();
    if (tool && !tool->actived())
        tool = nullptr;
    const QImage* picture = m_currentImg ? &shownPicture(rect) : nullptr;
    if (picture && !picture->isNull() && drawCropFromCaches(context, tool, rect))
        return;
    context->save();
    // The picture's rows are already the widget's, top first; it is opaque,
    // white where no image lies.
    context->resetTransform();
    if (picture && !picture->isNull())
        context->drawImage(QPointF(0, 0), *picture);
    else
        context->fillRect(QRectF(QPointF(0, 0), rect.size()), Qt::white);
    context->restore();
    if (tool)
        tool->drawWithContext(context, rect);
}

// ---- the tools' reports

void DCImageEditViewController::imageEditTool(DCImageEditTool* tool, const QVariantMap& valueChanged)
{
    if (!tool || valueChanged.isEmpty())
        return;
    if (m_currentImg && valueChanged.contains(ImageEditPragma_Rotation))
        m_currentImg->setRotation(valueChanged.value(ImageEditPragma_Rotation).toFloat());
    refresh();
}

void DCImageEditViewController::imageEditToolReseted(DCImageEditTool*) {}

void DCImageEditViewController::imageEditorViewDidResized(const OBLNotification& notification)
{
    if (!m_canvas || notification.sender() != OBLNotification::senderOf(m_canvas.data()))
        return;
    if (DCImageEditTool* tool = activeEditTool())
        tool->imageEditorViewDidResized(notification);
    refresh();
}

// ---- events

void DCImageEditViewController::imageEditViewEvent(DCImageEditView*, QEvent* event)
{
    if (!event)
        return;
    DCImageEditTool* tool = activeEditTool();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            mouseDown(mouse);
        else if (mouse->button() == Qt::RightButton && tool)
            tool->handleRightMouseDown(mouse);
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() & Qt::LeftButton)
            mouseDragged(mouse);
        else if ((mouse->buttons() & Qt::RightButton) && tool)
            tool->handleRightMouseDragged(mouse);
        else if (tool)
            tool->handleMouseMoved(mouse);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            mouseUp(mouse);
        else if (mouse->button() == Qt::RightButton && tool)
            tool->handleRightMouseUp(mouse);
        break;
    }
    case QEvent::Wheel:
        scrollWheel(static_cast<QWheelEvent*>(event));
        break;
    case QEvent::KeyPress:
        if (tool)
            tool->handleKeyDown(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::KeyRelease:
        if (tool)
            tool->handleKeyUp(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::Enter:
        if (tool)
            tool->handleMouseEntered(static_cast<QEnterEvent*>(event));
        break;
    case QEvent::Leave:
        if (tool)
            tool->handleMouseExited(event);
        break;
    default:
        break;
    }
}

void DCImageEditViewController::mouseDown(QMouseEvent* event)
{
    m_lastPanPosition = event->position();
    DCImageEditTool* tool = activeEditTool();
    if (tool && tool->handleMouseDown(event))
        return;
    m_canDragImage = false;
    if (m_actionType != 1 || !m_allowDragImage || !m_currentImg || !m_canvas)
        return;
    // Left and bottom edges inside, right and top outside.
    const QPointF point = m_canvas->canvasPoint(event->position());
    const QRectF visible = m_currentImg->visiableRect();
    m_canDragImage = point.x() >= visible.left() && point.x() < visible.right() && point.y() >= visible.top()
        && point.y() < visible.bottom();
}

void DCImageEditViewController::mouseDragged(QMouseEvent* event)
{
    const QPointF delta = event->position() - m_lastPanPosition;
    m_lastPanPosition = event->position();
    DCImageEditTool* tool = activeEditTool();
    if (tool && tool->handleMouseDragged(event))
        return;
    if (m_actionType != 1 || !m_canDragImage || !m_currentImg)
        return;
    // The widget's y grows downwards, the canvas's upwards.
    m_currentImg->setTranslateX(m_currentImg->translateX() + delta.x(), m_currentImg->translateY() - delta.y());
    _refresh();
}

void DCImageEditViewController::mouseUp(QMouseEvent* event)
{
    if (DCImageEditTool* tool = activeEditTool())
        tool->handleMouseUp(event);
    m_canDragImage = false;
}

void DCImageEditViewController::scrollWheel(QWheelEvent* event)
{
    DCImageEditTool* tool = activeEditTool();
    if (tool && tool->handleScrollWheel(event))
        return;
    if (m_actionType != 1 || !m_allowZoomImage || !m_currentImg)
        return;
    setScale(m_currentImg->scaleX() - event->angleDelta().y() / wheelNotch * wheelStep);
}

// ---- saving

bool DCImageEditViewController::saveEditableImageWithAlarm(bool alarm, const QUrl& as, const QString& type,
                                                           const SaveStep& andBlock)
{
    if (!andBlock || !m_currentImg)
        return false;
    const bool edited = std::any_of(m_editToolDict.cbegin(), m_editToolDict.cend(),
                                    [](const std::shared_ptr<DCImageEditTool>& tool) { return tool->isEdited(); });
    if (!edited)
        return false;
    const QUrl destination = as.isEmpty() ? m_currentImg->url() : as;
    const QString outputType = type.isEmpty() ? m_currentImg->uti() : type;
    // Without an approving delegate an alarmed save writes nothing, and says
    // so: nothing was saved.
    if (alarm
        && !(m_savingDelegate
             && m_savingDelegate->imageEditViewControllerCanSaveImage(this, m_currentImg.get(), destination,
                                                                      outputType)))
        return false;
    if (!destination.isLocalFile())
        return false;

    // The new file is written beside the destination and renamed over it
    // once whole, so a failing step leaves the old file as it was.
    const QString path = destination.toLocalFile();
    const QFileInfo target(path);
    const QString staging = target.absolutePath()
        + QStringLiteral("/.%1.%2.%3")
              .arg(target.completeBaseName(), QUuid::createUuid().toString(QUuid::Id128), target.suffix());
    const auto fail = [&](const char* step) {
        PCLogControl::outputLog("DCImageEditViewController save to %s failed: %s", qPrintable(path), step);
        QFile::remove(staging);
        return false;
    };
    if (!andBlock(*m_currentImg, QUrl::fromLocalFile(staging), outputType) || !QFileInfo::exists(staging))
        return fail("the picture could not be written");
    if (!syncFile(staging))
        return fail("the picture could not be synced");
    if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(std::strerror(errno));
    syncFolder(target.absolutePath());
    return true;
}

bool DCImageEditViewController::saveEditableImageWithAlarm(bool alarm, const QUrl& as, const QString& type)
{
    return saveEditableImageWithAlarm(alarm, as, type, [](DCEditableImage& image, const QUrl& url, const QString& uti) {
        return image.saveAs(url, uti);
    });
}

QRectF DCImageEditViewController::cropRectInEditedPixels() const
{
    const auto* crop = dynamic_cast<const DCImageCropTool*>(activeEditTool());
    if (!m_currentImg || !crop)
        return {};
    const QRectF k = crop->cropRect();
    const QRectF v = m_currentImg->visiableRect();
    const double s = m_currentImg->scaleX();
    return QRectF((k.x() - v.x()) / s, (k.y() - v.y()) / s, k.width() / s, k.height() / s);
}

bool DCImageEditViewController::saveCropEditableImageWithAlarm(bool alarm, const QUrl& as, const QString& type)
{
    if (!m_currentImg || !dynamic_cast<const DCImageCropTool*>(activeEditTool()))
        return false;
    const QRectF crop = cropRectInEditedPixels();
    return saveEditableImageWithAlarm(alarm, as, type,
                                      [crop](DCEditableImage& image, const QUrl& url, const QString& uti) {
                                          return image.saveCrop(crop, url, uti);
                                      });
}
