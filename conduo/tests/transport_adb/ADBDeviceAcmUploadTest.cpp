// The application's packages sent over the ACM tunnel: each package that
// reached the phone is sent once, a failed one again on the next pass, and
// a phone that got nothing it could install from reports the application
// unavailable. The phone's service is a loopback stub.
#include "ADBDevice.h"

#include "DCStubServer.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

const QString kPlain = QStringLiteral("/sdcard/Android/data/AndroidZeltoSync.apk");
const QString kRelease = QStringLiteral("/sdcard/Android/data/AndroidZeltoSync2.apk");

// The phone's file service: counts the uploads per phone path and refuses
// the first ones the case asks it to.
class UploadCounter
{
public:
    explicit UploadCounter(QMap<QString, int> failures) : m_failuresLeft(std::move(failures)) {}

    DCStubReply answer(const DCStubRequest& request)
    {
        const QString path = QUrl::fromPercentEncoding(request.query.mid(request.query.indexOf('=') + 1));
        const std::scoped_lock lock(m_lock);
        ++m_uploads[path];
        if (m_failuresLeft.value(path) > 0) {
            --m_failuresLeft[path];
            return DCStubReply::withStatus(500);
        }
        return DCStubReply::ok("true");
    }
    QMap<QString, int> uploads() const
    {
        const std::scoped_lock lock(m_lock);
        return m_uploads;
    }

private:
    mutable std::mutex m_lock;
    QMap<QString, int> m_uploads;
    QMap<QString, int> m_failuresLeft;
};

// A device reached over the tunnel: its requests go to the stub.
class TunnelledDevice : public ADBDevice
{
public:
    using ADBDevice::ADBDevice;
    using DCDevice::setIsInOBL;
};

class ADBDeviceAcmUpload : public OBLHomeTest
{
};

} // namespace

TEST_F(ADBDeviceAcmUpload, eachPackageThatReachedThePhoneIsSentOnce)
{
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    struct Case
    {
        const char* name;
        bool plain;
        bool release;
        QMap<QString, int> failures; // refused uploads per phone path
        QMap<QString, int> uploads;
        bool installed;
        int errorCode;
    };
    const Case cases[] = {
        {"both packages", true, true, {}, {{kPlain, 1}, {kRelease, 1}}, true, 0},
        {"the release refused once", true, true, {{kRelease, 1}}, {{kPlain, 1}, {kRelease, 2}}, true, 0},
        {"the plain package refused once", true, true, {{kPlain, 1}}, {{kPlain, 2}, {kRelease, 1}}, true, 0},
        {"a release without its plain package", false, true, {}, {{kRelease, 1}}, false, 29},
        {"nothing to upload", false, false, {}, {}, false, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = homePath() + QStringLiteral("/packages/") + QString::fromLatin1(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString package = folder + QStringLiteral("/AndroidZeltoSync.apk");
        for (const auto& [wanted, file] : {std::pair{c.plain, package},
                                           std::pair{c.release, folder + QStringLiteral("/AndroidZeltoSync_zeltoRelease.apk")}}) {
            if (!wanted)
                continue;
            QFile apk(file);
            ASSERT_TRUE(apk.open(QIODevice::WriteOnly));
            apk.write("PK package");
        }

        UploadCounter counter(c.failures);
        QStringList upgrades;
        std::mutex upgradesLock;
        // On the heap: each case's server and its lock are new memory, never
        // a reused stack slot that the thread sanitizer would take for the
        // last case's lock.
        const auto phoneServer = std::make_unique<DCStubServer>();
        DCStubServer& phone = *phoneServer;
        phone.serveFixture("/PlatformService/getPlatformInfo", QStringLiteral("PSPlatformInfo.reply.xml"));
        phone.serveFixture("/PlatformService/getApkVersion", QStringLiteral("PSApkInfo.reply.xml"));
        phone.serveHandler("/FileService/uploadEx", [&](const DCStubRequest& request) { return counter.answer(request); });
        phone.serveHandler("/AppService/upgradeMyself", [&](const DCStubRequest& request) {
            const std::scoped_lock lock(upgradesLock);
            upgrades.append(QUrl::fromPercentEncoding(request.query.mid(request.query.indexOf('=') + 1)));
            return DCStubReply::ok("true");
        });

        TunnelledDevice device(QStringLiteral("ACM-SERIAL"), 0x01100000, 1.0);
        device.setDeviceAddress(phone.port());
        device.setIsInOBL(true);
        OBLError error;
        EXPECT_EQ(device.sendApkByAcm(package, &error), c.installed);
        EXPECT_EQ(error.code(), c.errorCode);
        EXPECT_EQ(counter.uploads(), c.uploads);
        const std::scoped_lock lock(upgradesLock);
        EXPECT_EQ(upgrades, c.installed ? QStringList{kPlain} : QStringList{});
    }
}
