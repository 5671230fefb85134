#pragma once
// Power events from systemd-logind: its PrepareForSleep signal on the system
// bus. PrepareForSleep(true) becomes the will-sleep message and is
// acknowledged at once (no sleep inhibitor is taken, so nothing is delayed);
// PrepareForSleep(false) becomes the powered-on message.
#include "HubrixSystemPower.h"

#include <QObject>
#include <QString>

class HubrixLogindPower : public QObject, public HubrixSystemPower
{
    Q_OBJECT
public:
    // busAddress: empty for the system bus, else a bus of one's own (tests).
    explicit HubrixLogindPower(QString busAddress = {});
    ~HubrixLogindPower() override;

    bool registerForSystemPower(Callback callback) override;
    void allowPowerChange(quintptr argument) override;

private Q_SLOTS:
    void prepareForSleep(bool start);

private:
    QString m_busAddress;
    QString m_connectionName;
    Callback m_callback;
    quintptr m_nextSleep = 0;
};
