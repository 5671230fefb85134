#pragma once
// The check-in step: the phone's check-in values sent to the maker's
// check-in service as JSON over HTTPS; the reply kept for the download step,
// the offered version and the status recorded in the registry.
#include "BaseManager.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>

class FOTACheckinDelegate;
class WSZeltoCheckIn;
using WSZeltoCheckInPtr = std::shared_ptr<WSZeltoCheckIn>;

class CheckinManager : public BaseManager
{
public:
    CheckinManager();
    ~CheckinManager() override;

    // Reads the test configuration, then checks the phone in in the current
    // work mode. Always true.
    bool process(const QString& key) override;
    bool cancell() override { return true; }

    void checkinProcessInEng(const QString& key, bool upgrade);
    // The reply, or empty (nothing sent, no answer, not a JSON object).
    QVariantMap getDowloadInfoForDevice(const QString& key, bool upgrade);
    QVariantMap getUpgradeFromService(const QString& url, const WSZeltoCheckInPtr& withCheckinData);
    // The body as sent (its members in order, escaped).
    static QByteArray checkinBody(const WSZeltoCheckIn& data, qint64 timeStampMsec, const QString& x1);
    // The proof value; null when the joined text is too short or the
    // rotation count exceeds it.
    static QString getx1Md5Code(const WSZeltoCheckIn& data);
    static QString getx1Md5Code(const WSZeltoCheckIn& data, qint64 nowMsec);
    static QString SHA256String(const QString& text);

    // Where the phone's check-in goes: the test URL when one is in force,
    // else the host of its sold area; null when no host is set.
    static QString endpointFor(const WSZeltoCheckIn& data);
    // The request's time-out in seconds (7; tests shorten it).
    void setRequestTimeout(int seconds) { m_timeoutSeconds.store(seconds); }

    // The last reply read, for any phone.
    QVariantMap checkinRespProperties() const;
    void setCheckinRespProperties(const QVariantMap& reply);

    FOTACheckinDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(FOTACheckinDelegate* delegate) { m_delegate.store(delegate); }

private:
    struct Private;
    std::unique_ptr<Private> d;
    std::atomic<FOTACheckinDelegate*> m_delegate{nullptr};
    std::atomic<int> m_timeoutSeconds{7};
};
