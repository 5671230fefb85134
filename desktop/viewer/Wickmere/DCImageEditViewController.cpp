#include "DCImageEditViewController.h"

#include "OBLError.h"

#include <QTransform>
#include <QWidget>

QImage DCEditableImage::edited() const
{
    QImage turned = rotation == 0 ? original : original.transformed(QTransform().rotate(rotation));
    return crop.isEmpty() ? turned : turned.copy(crop);
}

DCImageEditViewController::DCImageEditViewController(QWidget* editorView) : m_editorView(editorView) {}

DCImageEditViewController::~DCImageEditViewController() = default;

bool DCImageEditViewController::loadImage(const QString& path, OBLError* error)
{
    Q_UNUSED(error);
    m_sourcePath = path;
    m_image = DCEditableImage{QImage(path), 0, {}};
    return !m_image.original.isNull();
}

void DCImageEditViewController::rotate(int degrees)
{
    m_image.rotation = ((m_image.rotation + degrees) % 360 + 360) % 360;
    m_image.crop = {};
}

void DCImageEditViewController::beginCrop()
{
    m_cropping = true;
}

void DCImageEditViewController::setCropRatio(double ratio)
{
    m_ratio = ratio;
}

void DCImageEditViewController::setCropSelection(const QRect& selection)
{
    m_selection = selection;
}

QRect DCImageEditViewController::cropSelection() const
{
    return m_selection;
}

bool DCImageEditViewController::applyCrop()
{
    m_cropping = false;
    if (m_selection.isEmpty())
        return false;
    m_image.crop = m_selection;
    return true;
}

void DCImageEditViewController::cancelCrop()
{
    m_cropping = false;
    m_selection = {};
}

void DCImageEditViewController::reset()
{
    m_image.rotation = 0;
    m_image.crop = {};
    m_selection = {};
    m_cropping = false;
}

bool DCImageEditViewController::saveEditableImageWithAlarm(bool alarm, const QString& path, const QString& type,
                                                           OBLError* error)
{
    Q_UNUSED(alarm);
    Q_UNUSED(path);
    Q_UNUSED(type);
    Q_UNUSED(error);
    return false;
}
