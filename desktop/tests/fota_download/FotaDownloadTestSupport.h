#pragma once
// The firmware engine in a fresh home: a fresh client and task manager per
// case, plain http to the loopback stub allowed, and the download step's
// neighbours (statuses, reports, free space) held by the test until the
// registry and the reports are the real ones.
#include "CheckinManager.h"
#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "DownloadManager.h"
#include "FOTAClient.h"
#include "FOTAManager.h"
#include "FOTAServiceSettings.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"

#include "OBLUserDefaults.h"
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace fotadownload {

// Statuses and reports as the step stores and sends them.
class StepRecord
{
public:
    int status(const QString& key) const
    {
        const std::scoped_lock lock(m_mutex);
        const auto it = m_status.find(key);
        return it == m_status.end() ? 0 : it->second;
    }
    void setStatus(int status, const QString& key)
    {
        const std::scoped_lock lock(m_mutex);
        m_status[key] = status;
        m_history.append(status);
    }
    // Sets a status without recording it as the step's.
    void seed(const QString& key, int status)
    {
        const std::scoped_lock lock(m_mutex);
        m_status[key] = status;
    }
    void report(const QString&, bool, const QString& status, int tag)
    {
        const std::scoped_lock lock(m_mutex);
        m_reports.append(QStringLiteral("%1:%2").arg(status).arg(tag));
    }
    QList<int> history() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_history;
    }
    QStringList reports() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_reports;
    }
    void clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_history.clear();
        m_reports.clear();
    }
    std::optional<qint64> available;

private:
    mutable std::mutex m_mutex;
    std::map<QString, int> m_status;
    QList<int> m_history;
    QStringList m_reports;
};

class FotaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.emplace();
        OBLUserDefaults::setObject(FOTAServiceSettings::allowLoopbackHttpKey, true);
        client = FOTAClient::sharedFOTAClient();
        download = client->getDownloadManager();
        DownloadManager::Neighbours neighbours;
        neighbours.status = [this](const QString& key) { return record.status(key); };
        neighbours.setStatus = [this](int status, const QString& key) { record.setStatus(status, key); };
        neighbours.report = [this](const QString& key, bool upgrade, const QString& status, int tag) {
            record.report(key, upgrade, status, tag);
        };
        neighbours.availableBytes = [this](const QString&) {
            return record.available ? *record.available : qint64(1) << 50;
        };
        download->setNeighbours(neighbours);
        manager = FOTAManager::sharedFOTAManager();
    }
    void TearDown() override
    {
        manager->cancel();
        EXPECT_TRUE(spin([&] { return manager->operationCount() == 0 && manager->checkinOperationCount() == 0; }));
        manager.reset();
        OBLSingleton<FOTAManager>::reset();
        server.stop();
        download = nullptr;
        client.reset();
        OBLSingleton<FOTAClient>::reset();
        // The shared objects go before the home: one that writes into it at its
        // end would make the home again once it is gone.
        OBLTestKit::resetBetweenCases();
        home.reset();
    }

    static bool spin(const std::function<bool()>& done) { return obltest::spinUntil(done); }

    // A check-in reply offering the package at the stub's path.
    QVariantMap offer(const QString& fileName, const QString& promptSize = QStringLiteral("1 KB"),
                      bool secure = false) const
    {
        const QVariantList extras{
            QVariantMap{{QStringLiteral("name"), QStringLiteral("promptMessage")},
                        {QStringLiteral("value"), QStringLiteral("New firmware 2.0")}},
            QVariantMap{{QStringLiteral("name"), QStringLiteral("promptSize")}, {QStringLiteral("value"), promptSize}}};
        const QVariantMap intent{{QStringLiteral("action"), QStringLiteral("android.server.checkin.FOTA_UPDATE")},
                                 {QStringLiteral("data_uri"), server.baseURL() + QStringLiteral("/pkg/") + fileName},
                                 {QStringLiteral("pkgFileName"), fileName},
                                 {QStringLiteral("imageId"), QStringLiteral("IMG-7")},
                                 {QStringLiteral("secure_uri"), secure},
                                 {QStringLiteral("extra"), extras}};
        return {{QStringLiteral("stats_ok"), true},
                {QStringLiteral("time_msec"), QStringLiteral("1700000000123")},
                {QStringLiteral("intent"), QVariantList{intent}}};
    }
    void offerPackage(const QString& fileName, const QString& promptSize = QStringLiteral("1 KB"), bool secure = false)
    {
        client->getCheckinManager()->setCheckinRespProperties(offer(fileName, promptSize, secure));
    }
    QString packagePath(const QString& fileName) const { return FOTAClient::workingFolder() + QLatin1Char('/') + fileName; }

    std::optional<OBLTemporaryHome> home;
    DCStubServer server;
    StepRecord record;
    std::shared_ptr<FOTAClient> client;
    DownloadManager* download = nullptr;
    std::shared_ptr<FOTAManager> manager;
};

// A package of the given size whose bytes tell their offsets apart.
inline QByteArray packageBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// A head announcing more than it sends (a package the default offer's
// "1 KB" may stand for), so that the transfer stays running (status 3)
// until it is stopped.
inline DCStubReply stalledReply()
{
    DCStubReply reply;
    reply.raw = "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + QByteArray(100, 'x');
    return reply;
}

} // namespace fotadownload
