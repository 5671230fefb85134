#include "ReportManager.h"

#include "CheckinManager.h"
#include "DownloadManager.h"
#include "FOTAClient.h"
#include "FOTAError.h"
#include "FOTAHttp.h"
#include "FOTAJsonBody.h"
#include "FOTAServiceSettings.h"
#include "FlashRomManager.h"
#include "PCLogControl.h"
#include "WQDeviceManager.h"
#include "WSZeltoCheckIn.h"

#include <QDateTime>
#include <QVariantList>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

constexpr int reportTimeoutSeconds = 5;

using Mask = QString (*)(const QString&);

QString asIs(const QString& value)
{
    return value;
}

struct Tags
{
    QString tag1;
    QString tag2;
    QString tag3;
    bool fromError = false;
};

// The flash manager's last error, once there is one, speaks for every
// report of the run, whatever step sends it.
Tags tagsFor(const FOTAClient* client, int callerTag)
{
    Tags tags;
    const std::shared_ptr<const OBLError> error = client->getFlashManager()->m_lastError();
    if (!error) {
        tags.tag1 = QString::number(callerTag);
        return tags;
    }
    tags.fromError = true;
    tags.tag2 = QStringLiteral("N/A");
    tags.tag3 = QStringLiteral("N/A");
    switch (error->code()) {
    case FOTAError::NoDevice:
        tags.tag1 = QStringLiteral("PC_E_0001");
        break;
    case FOTAError::NoEnoughBattery: {
        tags.tag1 = QStringLiteral("PC_E_0002");
        const int level = error->userInfo().value(QStringLiteral("Battery")).toInt();
        tags.tag3 = level >= 1 ? QString::number(level) + QLatin1Char('%') : QStringLiteral("Bad");
        break;
    }
    default:
        tags.tag1 = QStringLiteral("-1");
    }
    return tags;
}

QByteArray bodyOf(const FOTAClient* client, const QString& key, const QString& status, int tag1,
                  const WSZeltoCheckIn& data, qint64 now, Mask secret)
{
    const QVariantList record = client->getDownloadManager()->downloadFiles().value(key).toList();
    const QVariant imageID = record.value(1);
    const QVariantMap row = client->getDeviceManager()->getDevice(key);
    const Tags tags = tagsFor(client, tag1);

    FOTAJsonBody body;
    body.member(QStringLiteral("status"), status)
        .member(QStringLiteral("time"), QString::number(now))
        .member(QStringLiteral("checkinCounts"), QStringLiteral("1"))
        .member(QStringLiteral("imei"), secret(data.IMEI()))
        .member(QStringLiteral("mcc_mnc"), data.CheckIn_mmc_mnc())
        .member(QStringLiteral("mid"), data.CheckIn_mid())
        .member(QStringLiteral("model"), data.Model_number())
        .member(QStringLiteral("timeZone"), data.TimeZone())
        .member(QStringLiteral("serialNo"), secret(data.CheckIn_build_serialno()))
        .member(QStringLiteral("cid"), data.CheckIn_cid())
        .member(QStringLiteral("locale"), data.Locale())
        .member(QStringLiteral("connection_media"), QStringLiteral("PC"))
        .member(QStringLiteral("version"), data.CheckIn_build_firmware_version())
        .member(QStringLiteral("sid"), secret(data.SID()))
        .member(QStringLiteral("mFlag"), data.MFlag())
        .member(QStringLiteral("aaReport"), data.AaReport())
        // Without a record, or a record without an image id: "(null)".
        .member(QStringLiteral("imageID"), imageID.isNull() ? QString() : imageID.toString())
        .member(QStringLiteral("clientAction"),
                client->isUpdateMode() ? QStringLiteral("update") : QStringLiteral("repair"))
        .member(QStringLiteral("buildType"), data.CheckIn_build_type())
        .member(QStringLiteral("client"), QStringLiteral("OBL"))
        .member(QStringLiteral("x1"), CheckinManager::getx1Md5Code(data));
    if (!row.isEmpty()) {
        body.member(QStringLiteral("currentOS"), row.value(QStringLiteral("Version")).toString())
            .member(QStringLiteral("targetOS"), row.value(QStringLiteral("AvailableVersion")).toString());
    }
    body.member(QStringLiteral("productBrand"), QStringLiteral("Mac")).member(QStringLiteral("tag1"), tags.tag1);
    if (tags.fromError)
        body.member(QStringLiteral("tag2"), tags.tag2).member(QStringLiteral("tag3"), tags.tag3);
    return body.text();
}

// The engine is taken on the queuing thread: the worker never reaches for
// the shared object, which could be going away (the engine joins this
// worker before any manager it reads goes).
struct Report
{
    const FOTAClient* client = nullptr;
    QString key;
    bool upgrade = true;
    QString status;
    int tag1 = 0;
    WSZeltoCheckInPtr data;
};

} // namespace

// One worker sends the reports in order; it is joined when the manager goes
// (what is still queued then is dropped, the one being sent ends within its
// time-out).
struct ReportManager::Private
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Report> queue;
    bool stopping = false;
    bool busy = false;
    std::thread worker;

    void run();
    static void reportAction(const Report& report);
};

ReportManager::ReportManager() : d(std::make_unique<Private>())
{
    d->worker = std::thread([this] { d->run(); });
}

ReportManager::~ReportManager()
{
    {
        const std::scoped_lock lock(d->mutex);
        d->stopping = true;
        d->queue.clear();
    }
    d->changed.notify_all();
    d->worker.join();
}

void ReportManager::Private::run()
{
    for (;;) {
        Report report;
        {
            std::unique_lock lock(mutex);
            busy = false;
            changed.notify_all();
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            report = std::move(queue.front());
            queue.pop_front();
            busy = true;
        }
        try {
            reportAction(report);
        } catch (const std::exception& error) {
            PCLogControl::outputLogFormat(PCLogControl::levelError, "fota report failed: %s", error.what());
        } catch (...) {
            PCLogControl::outputLogFormat(PCLogControl::levelError, "fota report failed");
        }
    }
}

void ReportManager::Private::reportAction(const Report& report)
{
    WSZeltoCheckInPtr data = report.data;
    if (!data)
        data = report.client->getDeviceManager()->getCheckinDataForDevice(report.key, report.upgrade);
    if (!data)
        return;
    const QString url = FOTAServiceSettings::reportURL(data->SoldArea());
    if (url.isEmpty()) {
        PCLogControl::outputLog("no firmware service configured");
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QByteArray body = bodyOf(report.client, report.key, report.status, report.tag1, *data, now, &asIs);
    PCLogControl::outputLog(
        "fota report Request to %s in reportProcess is \n %s", qUtf8Printable(url),
        bodyOf(report.client, report.key, report.status, report.tag1, *data, now, &FOTAServiceSettings::masked).constData());
    const FOTAHttp::Headers headers{{"Content-Type", "org/x-json"},
                                    {"x-active-g", FOTAServiceSettings::accessValue().toUtf8()}};
    const FOTAHttp::Response response = FOTAHttp::post(url, body, headers, reportTimeoutSeconds, 0);
    PCLogControl::outputLog("fota report Response from %s in reportProcess is \n %s", qUtf8Printable(url),
                            response.body.constData());
}

void ReportManager::reportProcess(const QString& key, bool upgrade, const QString& status, int tag1)
{
    const FOTAClient* client = FOTAClient::sharedFOTAClient().get();
    {
        const std::scoped_lock lock(d->mutex);
        if (d->stopping)
            return;
        d->queue.push_back(Report{client, key, upgrade, status, tag1, nullptr});
    }
    d->changed.notify_all();
}

void ReportManager::reportProcessEx(const QString& key, bool upgrade, const QString& status, int tag1,
                                    const WSZeltoCheckInPtr& checkinData)
{
    if (!checkinData)
        return;
    const FOTAClient* client = FOTAClient::sharedFOTAClient().get();
    {
        const std::scoped_lock lock(d->mutex);
        if (d->stopping)
            return;
        d->queue.push_back(Report{client, key, upgrade, status, tag1, checkinData});
    }
    d->changed.notify_all();
}

QByteArray ReportManager::reportBody(const QString& key, const QString& status, int tag1, const WSZeltoCheckIn& data)
{
    return bodyOf(FOTAClient::sharedFOTAClient().get(), key, status, tag1, data, QDateTime::currentMSecsSinceEpoch(),
                  &asIs);
}

void ReportManager::waitForReports()
{
    std::unique_lock lock(d->mutex);
    d->changed.wait(lock, [this] { return d->stopping || (d->queue.empty() && !d->busy); });
}
