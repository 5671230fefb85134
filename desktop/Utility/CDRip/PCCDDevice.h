#pragma once
// An audio disc in a drive, listed among the devices. openDevice reads the
// disc's table of contents.
#include <QImage>
#include <QString>

class PCCDDevice
{
public:
    void setCdName(const QString& name) { m_cdName = name; }
    void setCdBSDName(const QString& bsdName) { m_cdBSDName = bsdName; }
    void setCdVolumePath(const QString& volumePath) { m_cdVolumePath = volumePath; }
    QString cdName() const { return m_cdName; }
    QString cdBSDName() const { return m_cdBSDName; }
    QString cdVolumePath() const { return m_cdVolumePath; }

    // Reads the table of contents of the disc in /dev/<BSD name>; false
    // when the drive or its disc cannot be read.
    bool openDevice();
    int firstTrack() const { return m_firstTrack; }
    int lastTrack() const { return m_lastTrack; }

    int deviceType() const { return 2; }
    QImage deviceImage() const;

private:
    QString m_cdName;
    QString m_cdBSDName;
    QString m_cdVolumePath;
    int m_firstTrack = 0;
    int m_lastTrack = 0;
};
