#pragma once
// Turns the folders of the phone-media copy ("Zelto_DEVICE_MEDIA" in the
// user's Pictures) into basket events, one per folder holding library
// photos or videos; camera and highlight folders are left out with all
// below them. Nothing in the application queues it.
#include "OBLOperation.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

class OBLZeltoBasketEvent;

inline constexpr char OBL_NOTIFY_SCANMANUALEVENT_STARTED[] = "OBL_NOTIFY_SCANMANUALEVENT_STARTED";
inline constexpr char OBL_NOTIFY_SCANMANUALEVENT_CANCELED[] = "OBL_NOTIFY_SCANMANUALEVENT_CANCELED";
inline constexpr char OBL_NOTIFY_SCANMANUALEVENT_DONE[] = "OBL_NOTIFY_SCANMANUALEVENT_DONE";

class OBLDirPathAndNamePair
{
public:
    OBLDirPathAndNamePair(QString path, QString name) : m_path(std::move(path)), m_name(std::move(name)) {}
    const QString& path() const { return m_path; }
    const QString& name() const { return m_name; }

private:
    QString m_path;
    QString m_name;
};

class OBLManualEventScanOp : public OBLOperation
{
public:
    explicit OBLManualEventScanOp(bool workForDevice = false);
    ~OBLManualEventScanOp() override;

    bool _checkForRebuild();
    bool _removeAllManualEventsForCurrentDevice();
    bool _fetchManualEvents();
    bool _storeManualEvents();
    QList<std::shared_ptr<OBLZeltoBasketEvent>> events() const;

protected:
    void main() override;

private:
    const bool m_workForDevice;
    mutable std::recursive_mutex m_lock;
    QList<std::shared_ptr<OBLZeltoBasketEvent>> m_events;
};
