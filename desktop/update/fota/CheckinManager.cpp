#include "CheckinManager.h"

#include "FOTACheckinReply.h"
#include "FOTAClient.h"
#include "FOTAHttp.h"
#include "FOTAJsonBody.h"
#include "FOTAServiceSettings.h"
#include "PCLogControl.h"
#include "ReportManager.h"
#include "TestManager.h"
#include "WQDeviceManager.h"
#include "WSZeltoCheckIn.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <exception>
#include <mutex>
#include <optional>

namespace {

// Two more attempts after a time-out.
constexpr int checkinRetries = 2;

using Mask = QString (*)(const QString&);

QString asIs(const QString& value)
{
    return value;
}

QByteArray bodyOf(const WSZeltoCheckIn& data, qint64 timeStampMsec, const QString& x1, Mask secret)
{
    FOTAJsonBody body;
    body.member(QStringLiteral("client"), QStringLiteral("OBL"))
        .member(QStringLiteral("packageType"), QStringLiteral("1"))
        .member(QStringLiteral("imei"), secret(data.IMEI()))
        .member(QStringLiteral("locale"), data.Locale())
        .member(QStringLiteral("timeZone"), data.TimeZone())
        .member(QStringLiteral("SID"), secret(data.SID()))
        .beginObject(QStringLiteral("checkin"))
        .member(QStringLiteral("mcc_mnc"), data.CheckIn_mmc_mnc())
        .member(QStringLiteral("mid"), data.CheckIn_mid())
        .member(QStringLiteral("checkin_type"), QStringLiteral("Manual"))
        .beginObject(QStringLiteral("build"))
        .member(QStringLiteral("product"), data.CheckIn_build_product())
        .member(QStringLiteral("firmware_version"), data.CheckIn_build_firmware_version())
        .member(QStringLiteral("radio"), data.CheckIn_build_radio())
        .member(QStringLiteral("bootloader"), data.CheckIn_build_bootloader())
        .member(QStringLiteral("build_type"), data.CheckIn_build_type())
        .member(QStringLiteral("serialno"), secret(data.CheckIn_build_serialno()))
        .endObject()
        .member(QStringLiteral("cid"), data.CheckIn_cid())
        .member(QStringLiteral("connection_media"), QStringLiteral("PC"))
        .member(QStringLiteral("client_version"), QStringLiteral("P2.0.1(OBL)"))
        .endObject()
        .member(QStringLiteral("model_number"), data.Model_number())
        .member(QStringLiteral("timeStamp"), QString::number(timeStampMsec))
        .member(QStringLiteral("x1"), x1);
    return body.text();
}

} // namespace

struct CheckinManager::Private
{
    mutable std::mutex mutex;
    QVariantMap reply;

    // The reply, or nothing (no data, nothing sent, no JSON object): an
    // empty object is still a reply.
    static std::optional<QVariantMap> fetch(CheckinManager& manager, const QString& key, bool upgrade);
    static std::optional<QVariantMap> request(const QString& url, const WSZeltoCheckIn& data, int timeoutSeconds);
};

CheckinManager::CheckinManager() : d(std::make_unique<Private>()) {}
CheckinManager::~CheckinManager() = default;

bool CheckinManager::process(const QString& key)
{
    try {
        const auto client = FOTAClient::sharedFOTAClient();
        client->getTestManager()->getConfigureImgFile(key);
        checkinProcessInEng(key, client->isUpdateMode());
    } catch (const std::exception& error) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "fota checkin failed: %s", error.what());
    } catch (...) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "fota checkin failed");
    }
    return true;
}

void CheckinManager::checkinProcessInEng(const QString& key, bool upgrade)
{
    set_devSN(key);
    const std::optional<QVariantMap> reply = Private::fetch(*this, key, upgrade);
    if (!reply)
        return;
    setCheckinRespProperties(*reply);

    const auto client = FOTAClient::sharedFOTAClient();
    WQDeviceManager* registry = client->getDeviceManager();
    const QString installed = registry->getDevice(key).value(QStringLiteral("Version")).toString();
    const FOTACheckinReply::Outcome outcome = FOTACheckinReply::evaluate(*reply, upgrade, installed);
    if (outcome.accessFail)
        client->getReportManager()->reportProcess(key, upgrade, QStringLiteral("Access fail"), -1);
    registry->setNewVersion(outcome.version, key);
    registry->setStatus(outcome.status, key);
}

QVariantMap CheckinManager::getDowloadInfoForDevice(const QString& key, bool upgrade)
{
    return Private::fetch(*this, key, upgrade).value_or(QVariantMap());
}

std::optional<QVariantMap> CheckinManager::Private::fetch(CheckinManager& manager, const QString& key, bool upgrade)
{
    const auto client = FOTAClient::sharedFOTAClient();
    const WSZeltoCheckInPtr data = client->getDeviceManager()->getCheckinDataForDevice(key, upgrade);
    if (!data)
        return std::nullopt;
    // The registry writes "FAILED" where it could not read the phone.
    if (data->IMEI().contains(QStringLiteral("FAILED")) || data->CheckIn_mid().contains(QStringLiteral("FAILED")))
        return std::nullopt;
    const QString url = endpointFor(*data);
    if (url.isEmpty()) {
        PCLogControl::outputLog("no firmware service configured");
        return std::nullopt;
    }
    return request(url, *data, manager.m_timeoutSeconds.load());
}

QString CheckinManager::endpointFor(const WSZeltoCheckIn& data)
{
    const TestManager* test = FOTAClient::sharedFOTAClient()->getTestManager();
    return test->bTestServerURL() ? test->testURL() : FOTAServiceSettings::checkinURL(data.SoldArea());
}

QVariantMap CheckinManager::getUpgradeFromService(const QString& url, const WSZeltoCheckInPtr& withCheckinData)
{
    if (!withCheckinData)
        return {};
    return Private::request(url, *withCheckinData, m_timeoutSeconds.load()).value_or(QVariantMap());
}

std::optional<QVariantMap> CheckinManager::Private::request(const QString& url, const WSZeltoCheckIn& data,
                                                           int timeoutSeconds)
{
    // The time stamp and the time inside x1 are read apart, as the service
    // expects from every client.
    const qint64 timeStamp = QDateTime::currentMSecsSinceEpoch();
    const QString x1 = getx1Md5Code(data);
    const QByteArray body = checkinBody(data, timeStamp, x1);
    PCLogControl::outputLog("fota checkin Request---> to %s in getUpgradeFromService is \n %s", qUtf8Printable(url),
                            bodyOf(data, timeStamp, x1, &FOTAServiceSettings::masked).constData());

    const FOTAHttp::Headers headers{{"Content-Type", "org/x-json"},
                                    {"x-active-g", FOTAServiceSettings::accessValue().toUtf8()}};
    const FOTAHttp::Response response = FOTAHttp::post(url, body, headers, timeoutSeconds, checkinRetries);
    PCLogControl::outputLog("checkin status code %d", int(response.status));
    if (response.status > 399)
        PCLogControl::outputLogFormat(PCLogControl::levelError, "checkin return code %d", int(response.status));
    PCLogControl::outputLog("<---fota checkin response from %s in getUpgradeFromService is \n %s", qUtf8Printable(url),
                            response.body.constData());
    return FOTACheckinReply::parse(response.body);
}

QByteArray CheckinManager::checkinBody(const WSZeltoCheckIn& data, qint64 timeStampMsec, const QString& x1)
{
    return bodyOf(data, timeStampMsec, x1, &asIs);
}

QString CheckinManager::getx1Md5Code(const WSZeltoCheckIn& data)
{
    return getx1Md5Code(data, QDateTime::currentMSecsSinceEpoch());
}

QString CheckinManager::getx1Md5Code(const WSZeltoCheckIn& data, qint64 nowMsec)
{
    const QString joined = data.CheckIn_build_serialno() + data.IMEI() + QString::number(nowMsec);
    const QString rotated = FOTAServiceSettings::rotate(joined);
    if (rotated.isNull())
        return {};
    return SHA256String(rotated);
}

QString CheckinManager::SHA256String(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Sha256).toHex().toUpper());
}

QVariantMap CheckinManager::checkinRespProperties() const
{
    const std::scoped_lock lock(d->mutex);
    return d->reply;
}

void CheckinManager::setCheckinRespProperties(const QVariantMap& reply)
{
    const std::scoped_lock lock(d->mutex);
    d->reply = reply;
}
