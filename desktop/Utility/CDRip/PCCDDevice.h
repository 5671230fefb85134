#pragma once
// An audio disc in a drive, listed among the devices. openDevice parses the
// disc and lists its audio tracks; an import marks it busy.
#include "PCCDTrack.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class PCCompactDisc;

class PCCDDevice
{
public:
    PCCDDevice();
    ~PCCDDevice();

    void setCdName(const QString& name) { m_cdName = name; }
    void setCdBSDName(const QString& bsdName) { m_cdBSDName = bsdName; }
    void setCdVolumePath(const QString& volumePath) { m_cdVolumePath = volumePath; }
    QString cdName() const { return m_cdName; }
    QString cdBSDName() const { return m_cdBSDName; }
    QString cdVolumePath() const { return m_cdVolumePath; }
    QString deviceUUID() const { return m_deviceUUID; }

    // Parses the disc in the drive named by the BSD name; false when its
    // table of contents cannot be read. A parsed disc is not read again.
    bool openDevice();
    const PCCompactDisc* compactDisc() const { return m_compactDisc.get(); }
    QList<std::shared_ptr<PCCDTrack>> cdTracks() const { return m_cdTracks; }
    void setCdTracks(const QList<std::shared_ptr<PCCDTrack>>& tracks) { m_cdTracks = tracks; }
    int firstTrack() const { return m_cdTracks.isEmpty() ? 0 : int(m_cdTracks.first()->number()); }
    int lastTrack() const { return m_cdTracks.isEmpty() ? 0 : int(m_cdTracks.last()->number()); }

    // The text shown under the disc in the device list: its progress while
    // an import runs, its name otherwise.
    QString deviceDesc() const { return m_deviceDesc; }
    void setDeviceDesc(const QString& text) { m_deviceDesc = text; }
    // The disc's name, or its drive's name when it has none.
    QString displayName() const { return m_cdName.isEmpty() ? m_cdBSDName : m_cdName; }

    // 0 idle, 1 while an import of this disc runs.
    int deviceState() const { return m_deviceState; }
    void setDeviceState(int state) { m_deviceState = state; }

    int deviceType() const { return 2; }
    QImage deviceImage() const;
    static QString createUUID();

private:
    QString m_cdName;
    QString m_cdBSDName;
    QString m_cdVolumePath;
    QString m_deviceUUID;
    QString m_deviceDesc;
    std::unique_ptr<PCCompactDisc> m_compactDisc;
    QList<std::shared_ptr<PCCDTrack>> m_cdTracks;
    int m_deviceState = 0;
};
