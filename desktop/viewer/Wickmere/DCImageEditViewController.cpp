#include "DCImageEditViewController.h"

#include "DCImageEditError.h"
#include "DCImageUtility.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCLogControl.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const QString saveFailedKey = QStringLiteral("IDS_EditPhoto_SaveFailed");
// JPEG quality of a rewritten photo: close to the camera's own.
constexpr int jpegQuality = 95;
// The crop frame's colour and the dimming outside it.
const QColor cropBorderColour = QColor::fromRgbF(0.157f, 0.686f, 1.0f);
constexpr int cropBorderWidth = 2;
constexpr int dimmingAlpha = 128;

// A rectangle of a picture of size before, after one clockwise quarter turn
// of the picture.
QRect turnedClockwise(const QRect& rect, const QSize& before)
{
    return QRect(before.height() - rect.y() - rect.height(), rect.x(), rect.height(), rect.width());
}

QRect turnedBy(QRect rect, QSize size, int quarters)
{
    for (int turn = 0; turn < quarters; ++turn) {
        if (!rect.isEmpty())
            rect = turnedClockwise(rect, size);
        size.transpose();
    }
    return rect;
}

// The largest rectangle of the ratio (width over height) inside the size.
QSize fittedToRatio(const QSize& size, double ratio)
{
    if (ratio <= 0 || size.isEmpty())
        return size;
    const double current = double(size.width()) / double(size.height());
    if (current > ratio)
        return QSize(std::max(1, int(std::lround(size.height() * ratio))), size.height());
    if (current < ratio)
        return QSize(size.width(), std::max(1, int(std::lround(size.width() / ratio))));
    return size;
}

QRect centredToRatio(const QRect& rect, double ratio)
{
    const QSize size = fittedToRatio(rect.size(), ratio);
    return QRect(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2,
                 size.width(), size.height());
}

QPoint clampedInto(const QPoint& point, const QSize& size)
{
    return QPoint(std::clamp(point.x(), 0, size.width()), std::clamp(point.y(), 0, size.height()));
}

} // namespace

QImage DCEditingPicture::turned() const
{
    return rotation == 0 ? original : original.transformed(QTransform().rotate(rotation));
}

QSize DCEditingPicture::turnedSize() const
{
    return rotation % 180 == 0 ? original.size() : original.size().transposed();
}

QImage DCEditingPicture::edited() const
{
    QImage picture = turned();
    return crop.isEmpty() ? picture : picture.copy(crop);
}

// Draws the shown picture fitted to the editor view and, while cropping, the
// frame over it; hands the mouse to the controller.
class DCImageEditViewController::Canvas : public QWidget
{
public:
    Canvas(DCImageEditViewController* editor, QWidget* parent)
        : QWidget(parent)
        , m_editor(editor)
    {
        setObjectName(QStringLiteral("imageEditCanvas"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setShown(QImage picture)
    {
        m_shown = std::move(picture);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_editor || m_shown.isNull())
            return;
        const QRect target = m_editor->pictureRectInCanvas();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_shown);
        if (!m_editor->isCropping())
            return;
        const QRect selection = m_editor->cropSelection();
        if (selection.isEmpty())
            return;
        const QRect frame(m_editor->pictureToCanvas(selection.topLeft()),
                          m_editor->pictureToCanvas(selection.topLeft() + QPoint(selection.width(), selection.height()))
                              - QPoint(1, 1));
        QPainterPath outside;
        outside.addRect(target);
        QPainterPath inside;
        inside.addRect(frame);
        painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, dimmingAlpha));
        painter.setPen(QPen(cropBorderColour, cropBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_editor && event->button() == Qt::LeftButton)
            m_editor->mousePressedAt(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_editor && (event->buttons() & Qt::LeftButton))
            m_editor->mouseDraggedTo(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_editor && event->button() == Qt::LeftButton)
            m_editor->mouseReleased();
    }
    void resizeEvent(QResizeEvent*) override { update(); }

private:
    QPointer<DCImageEditViewController> m_editor;
    QImage m_shown;
};

DCImageEditViewController::DCImageEditViewController(QWidget* editorView)
    : m_editorView(editorView)
{
    if (!editorView)
        return;
    auto* canvas = new Canvas(this, editorView);
    m_canvas = canvas;
    if (!editorView->layout()) {
        auto* layout = new QVBoxLayout(editorView);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    editorView->layout()->addWidget(canvas);
}

DCImageEditViewController::~DCImageEditViewController()
{
    delete m_canvas.data();
}

bool DCImageEditViewController::loadImage(const QString& path, OBLError* error)
{
    m_sourcePath = path;
    m_image = DCEditingPicture{};
    m_metadata = OBLPhotoMetadata();
    m_format.clear();
    m_selection = {};
    m_cropping = false;
    m_ratio = 0;
    m_dragging = false;
    const auto source = DCImageUtility::loadImageSourceFromContentsOfFile(path);
    QImage picture = source ? source->image() : QImage();
    if (picture.isNull()) {
        if (error)
            *error = DCImageEditError::make(QFileInfo::exists(path) ? DCImageEditError::readCorruptFile
                                                                    : DCImageEditError::readNoSuchFile,
                                            QStringLiteral("\"%1\" is no picture that can be edited").arg(path));
        refresh();
        return false;
    }
    m_image.original = std::move(picture);
    m_metadata = source->metadata();
    m_format = source->format();
    refresh();
    return true;
}

void DCImageEditViewController::rotate(int degrees)
{
    if (degrees % 90 != 0 || m_image.original.isNull())
        return;
    const int quarters = ((degrees / 90) % 4 + 4) % 4;
    const QSize before = m_image.turnedSize();
    m_image.crop = turnedBy(m_image.crop, before, quarters);
    m_selection = turnedBy(m_selection, before, quarters);
    m_image.rotation = (m_image.rotation + quarters * 90) % 360;
    m_dragging = false;
    refresh();
}

void DCImageEditViewController::beginCrop()
{
    if (m_image.original.isNull())
        return;
    if (m_image.isEdited())
        bakeIntoSource();
    m_cropping = true;
    m_ratio = 0;
    m_dragging = false;
    m_selection = m_image.crop.isEmpty() ? QRect(QPoint(0, 0), m_image.turnedSize()) : m_image.crop;
    refresh();
}

void DCImageEditViewController::setCropRatio(double ratio)
{
    ratio = std::max(ratio, 0.0);
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    if (!m_image.original.isNull())
        m_selection = centredToRatio(QRect(QPoint(0, 0), m_image.turnedSize()), m_ratio);
    refreshSelection();
}

void DCImageEditViewController::setCropSelection(const QRect& selection)
{
    const QRect inside = selection.normalized() & QRect(QPoint(0, 0), m_image.turnedSize());
    m_selection = inside.isEmpty() ? QRect() : centredToRatio(inside, m_ratio);
    refreshSelection();
}

QRect DCImageEditViewController::cropSelection() const
{
    return m_selection;
}

bool DCImageEditViewController::applyCrop()
{
    m_cropping = false;
    m_dragging = false;
    const QRect whole(QPoint(0, 0), m_image.turnedSize());
    const QRect selection = m_selection & whole;
    m_selection = {};
    if (m_image.original.isNull() || selection.isEmpty() || selection == whole) {
        refresh();
        return false;
    }
    m_image.crop = selection;
    bakeIntoSource();
    refresh();
    return true;
}

void DCImageEditViewController::bakeIntoSource()
{
    if (m_sourcePath.isEmpty())
        return;
    QImage edited = m_image.edited();
    OBLError error;
    if (writePicture(edited, m_sourcePath, m_format, &error))
        m_image = DCEditingPicture{std::move(edited), 0, {}};
    else
        PCLogControl::outputLogFormat(PCLogControl::levelError, "the edit cannot be written to %s: %s",
                                      qUtf8Printable(m_sourcePath), qUtf8Printable(error.localizedDescription()));
}

void DCImageEditViewController::cancelCrop()
{
    m_cropping = false;
    m_dragging = false;
    m_selection = {};
    refresh();
}

void DCImageEditViewController::reset()
{
    m_image.rotation = 0;
    m_image.crop = {};
    m_selection = {};
    m_cropping = false;
    m_dragging = false;
    refresh();
}

bool DCImageEditViewController::saveEditableImageWithAlarm(bool alarm, const QString& path, const QString& type,
                                                           OBLError* error)
{
    OBLError failure;
    bool written = false;
    const QByteArray format = formatFor(type, path);
    if (m_image.original.isNull())
        failure
            = DCImageEditError::make(DCImageEditError::readNoSuchFile, QStringLiteral("no picture is being edited"));
    else if (format.isEmpty())
        failure = DCImageEditError::make(DCImageEditError::writeUnsupportedScheme,
                                         QStringLiteral("pictures cannot be written as \"%1\"").arg(type));
    else
        written = writePicture(m_image.edited(), path, format, &failure);
    if (written)
        return true;
    PCLogControl::outputLogFormat(PCLogControl::levelError, "the edited picture cannot be saved to %s: %s",
                                  qUtf8Printable(path), qUtf8Printable(failure.localizedDescription()));
    if (error)
        *error = failure;
    if (alarm) {
        OBLPresenter::MessageBox box;
        box.key = saveFailedKey;
        box.title = OBLLocalization::localizedString(saveFailedKey);
        box.text = failure.localizedDescription();
        OBLPresenter::shared()->showMessageBox(box);
    }
    return false;
}

// Encoded whole in memory with the metadata put in, then written in one go
// beside the target and renamed over it.
bool DCImageEditViewController::writePicture(const QImage& picture, const QString& path, const QByteArray& format,
                                             OBLError* error) const
{
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (format == "jpeg")
            writer.setQuality(jpegQuality);
        if (!writer.write(picture)) {
            if (error)
                *error = DCImageEditError::make(DCImageEditError::writeUnknown, writer.errorString());
            return false;
        }
    }
    return m_metadata.writeInto(encoded, picture.size(), error)
        && DCImageUtility::writeContentsToFile(path, encoded, error);
}

QByteArray DCImageEditViewController::formatFor(const QString& type, const QString& path) const
{
    QString name = type.trimmed().toLower();
    if (name.startsWith(QLatin1String("public.")))
        name = name.mid(7);
    if (name.isEmpty())
        name = m_format.isEmpty() ? QFileInfo(path).suffix().toLower() : QString::fromLatin1(m_format);
    if (name == QLatin1String("jpg"))
        name = QStringLiteral("jpeg");
    else if (name == QLatin1String("tif"))
        name = QStringLiteral("tiff");
    const QByteArray format = name.toLatin1();
    return QImageWriter::supportedImageFormats().contains(format) ? format : QByteArray();
}

QRect DCImageEditViewController::pictureRectInCanvas() const
{
    const QSize shown = m_cropping || m_image.crop.isEmpty() ? m_image.turnedSize() : m_image.crop.size();
    if (!m_canvas || shown.isEmpty() || m_canvas->size().isEmpty())
        return {};
    const QSize fitted = shown.scaled(m_canvas->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((m_canvas->width() - fitted.width()) / 2, (m_canvas->height() - fitted.height()) / 2), fitted);
}

QPoint DCImageEditViewController::pictureToCanvas(const QPoint& pixel) const
{
    const QRect target = pictureRectInCanvas();
    const QSize size = m_image.turnedSize();
    if (target.isEmpty() || size.isEmpty())
        return {};
    return QPoint(target.x() + int(std::lround(pixel.x() * double(target.width()) / size.width())),
                  target.y() + int(std::lround(pixel.y() * double(target.height()) / size.height())));
}

QPoint DCImageEditViewController::canvasToPicture(const QPoint& point) const
{
    const QRect target = pictureRectInCanvas();
    const QSize size = m_image.turnedSize();
    if (target.isEmpty() || size.isEmpty())
        return {};
    return clampedInto(QPoint(int(std::lround((point.x() - target.x()) * double(size.width()) / target.width())),
                              int(std::lround((point.y() - target.y()) * double(size.height()) / target.height()))),
                       size);
}

void DCImageEditViewController::mousePressedAt(const QPoint& canvasPoint)
{
    m_dragging = m_cropping && pictureRectInCanvas().contains(canvasPoint);
    if (m_dragging)
        m_dragAnchor = canvasToPicture(canvasPoint);
}

void DCImageEditViewController::mouseDraggedTo(const QPoint& canvasPoint)
{
    if (!m_cropping || !m_dragging)
        return;
    // The frame spans the press and the mouse; with a ratio it shrinks to
    // fit, its corner at the press staying put.
    const QPoint point = canvasToPicture(canvasPoint);
    const QSize span(std::abs(point.x() - m_dragAnchor.x()), std::abs(point.y() - m_dragAnchor.y()));
    if (span.isEmpty())
        return;
    const QSize fitted = fittedToRatio(span, m_ratio);
    const int x = point.x() >= m_dragAnchor.x() ? m_dragAnchor.x() : m_dragAnchor.x() - fitted.width();
    const int y = point.y() >= m_dragAnchor.y() ? m_dragAnchor.y() : m_dragAnchor.y() - fitted.height();
    m_selection = QRect(QPoint(x, y), fitted);
    refreshSelection();
}

void DCImageEditViewController::mouseReleased()
{
    m_dragging = false;
}

void DCImageEditViewController::refreshSelection()
{
    if (m_canvas)
        m_canvas->update();
    emit changed();
}

void DCImageEditViewController::refresh()
{
    if (auto* canvas = static_cast<Canvas*>(m_canvas.data()))
        canvas->setShown(m_cropping ? m_image.turned() : m_image.edited());
    emit changed();
}
