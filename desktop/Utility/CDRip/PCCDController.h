#pragma once
// Watches the optical drives for audio discs (udev block devices whose
// medium has audio tracks) on the event loop of the thread that starts it,
// and tells its delegate when one arrives or leaves. Discs already in a
// drive are reported when monitoring starts.
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class QSocketNotifier;

class PCCDControllerDelegate
{
public:
    virtual ~PCCDControllerDelegate();
    // volumeName, BSD name (the device's kernel name, "sr0"), volume path (its node).
    virtual void audioDiscDetected(const QString& volumeName, const QString& bsdName, const QString& volumePath);
    virtual void audioDisappeared(const QString& volumeName, const QString& bsdName, const QString& volumePath);
};

class PCCDController
{
public:
    struct AudioDisc
    {
        QString volumeName;
        QString bsdName;
        QString volumePath;
        bool operator==(const AudioDisc&) const = default;
    };

    PCCDController();
    ~PCCDController();

    void setDelegate(PCCDControllerDelegate* delegate) { m_delegate = delegate; }
    // False when udev cannot be reached.
    bool startMonitoring();
    void stopMonitoring();

    // The audio disc a block device's udev properties describe, if any.
    static std::optional<AudioDisc> audioDiscOf(const QMap<QString, QString>& properties);
    // One udev event or listing entry: tells the delegate what changed.
    void deviceChanged(const QString& action, const QMap<QString, QString>& properties);

private:
    void deviceChangedUnguarded(const QString& action, const QMap<QString, QString>& properties);
    void readMonitor();

    PCCDControllerDelegate* m_delegate = nullptr;
    struct Udev;
    std::unique_ptr<Udev> m_udev;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QMap<QString, AudioDisc> m_discs; // by device node
};
