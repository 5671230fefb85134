#pragma once
// One row of the device database: a phone model's pictures.
#include <QImage>

class PCDeviceProp
{
public:
    PCDeviceProp(quint32 devicePID, quint32 deviceVID) : m_devicePID(devicePID), m_deviceVID(deviceVID) {}

    quint32 devicePID() const { return m_devicePID; }
    quint32 deviceVID() const { return m_deviceVID; }
    const QImage& deviceThumbnail() const { return m_deviceThumbnail; }
    void setDeviceThumbnail(const QImage& image) { m_deviceThumbnail = image; }
    const QImage& deviceImage() const { return m_deviceImage; }
    void setDeviceImage(const QImage& image) { m_deviceImage = image; }

private:
    const quint32 m_devicePID;
    const quint32 m_deviceVID;
    QImage m_deviceThumbnail;
    QImage m_deviceImage;
};
