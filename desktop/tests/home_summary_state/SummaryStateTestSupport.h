#pragma once
// The phone summary state, the firmware windows and the FOTA manager in a
// fresh home, the scripted presenter answering their boxes and windows, the
// FOTA steps scripted per test.
#include "DCLogCapture.h"
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "FOTAOperation.h"
#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "OBLTestGate.h"
#include "QVSummaryInfo.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>

namespace summarystate {

// The Home page's stand-in: every call it hears, in order.
class RecordingPage : public SummaryDelegate
{
public:
    void firstDetected(const QVariantMap& data) override
    {
        add(QStringLiteral("firstDetected(%1)").arg(data.value(QStringLiteral("DeviceModel")).toString()));
    }
    void devicePlugged(const QVariantMap& homeInfo) override
    {
        add(QStringLiteral("devicePlugged(%1)").arg(homeInfo.value(QStringLiteral("SerialNumber")).toString()));
    }
    void deviceMounted() override { add(QStringLiteral("deviceMounted")); }
    void deviceUnPlugged() override { add(QStringLiteral("deviceUnPlugged")); }
    void deviceConnectRefuse() override { add(QStringLiteral("deviceConnectRefuse")); }
    bool fotaStatusChange(const QVariantList& statusInfo) override
    {
        add(QStringLiteral("fotaStatusChange(%1,%2)").arg(statusInfo.value(0).toString()).arg(statusInfo.value(1).toInt()));
        return takesStatus;
    }

    QStringList calls() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_calls;
    }
    void clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_calls.clear();
    }

    bool takesStatus = true;

private:
    void add(const QString& call)
    {
        const std::scoped_lock lock(m_mutex);
        m_calls.append(call);
    }
    mutable std::mutex m_mutex;
    QStringList m_calls;
};

// A FOTA manager delegate that records on which thread it was called.
class RecordingFOTADelegate : public FOTAManagerDelegate
{
public:
    void downloadProgress(const QString& serialNumber, unsigned progress) override
    {
        add(QStringLiteral("download(%1,%2)").arg(serialNumber).arg(progress));
    }
    void flashProgress(const QString& serialNumber, unsigned progress) override
    {
        add(QStringLiteral("flash(%1,%2)").arg(serialNumber).arg(progress));
    }
    bool canGoOnWithoutOtherProcess(const QString& serialNumber) override
    {
        add(QStringLiteral("canGoOnWithoutOtherProcess(%1)").arg(serialNumber));
        return true;
    }
    bool canGoOnWithError(const QString& serialNumber, int error) override
    {
        add(QStringLiteral("canGoOnWithError(%1,%2)").arg(serialNumber).arg(error));
        return false;
    }

    QStringList calls() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_calls;
    }
    bool allOnMainThread() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_allOnMainThread;
    }

private:
    void add(const QString& call)
    {
        const std::scoped_lock lock(m_mutex);
        m_calls.append(call);
        m_allOnMainThread = m_allOnMainThread && OBLMainThread::isMainThread();
    }
    mutable std::mutex m_mutex;
    QStringList m_calls;
    bool m_allOnMainThread = true;
};

// A FOTA step whose work the test gives; it may report and ask as the
// firmware client's steps do.
class ScriptedStep : public FOTAOperation
{
public:
    using Body = std::function<void(ScriptedStep&)>;
    ScriptedStep(const QString& serialNumber, int step, Body body)
        : FOTAOperation(serialNumber, step), m_body(std::move(body))
    {
    }
    using FOTAOperation::askCanGoOnWithError;
    using FOTAOperation::askCanGoOnWithoutOtherProcess;
    using FOTAOperation::reportDownloadProgress;
    using FOTAOperation::reportFlashProgress;

protected:
    void main() override
    {
        if (m_body)
            m_body(*this);
    }

private:
    Body m_body;
};

inline QVariantMap carrierHomeInfo(const QString& serialNumber, const QString& carrier = QStringLiteral("TRUE"))
{
    return {{QStringLiteral("SerialNumber"), serialNumber},
            {QStringLiteral("DeviceName"), QStringLiteral("Wequora ") + serialNumber},
            {QStringLiteral("WQPhone"), carrier}};
}

inline QVariantMap deviceRow(const QString& serialNumber, int status)
{
    return {{QStringLiteral("SerialNumber"), serialNumber},
            {QStringLiteral("DeviceName"), QStringLiteral("Wequora ") + serialNumber},
            {QStringLiteral("Status"), status}};
}

class SummaryStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.emplace();
        presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
        ASSERT_TRUE(presenter);
        summary = QVSummaryInfo::sharedQVSummaryInfo();
    }
    void TearDown() override
    {
        // Steps still queued end (and their hops run) before the objects go.
        manager->cancel();
        EXPECT_TRUE(spin([&] { return manager->operationCount() == 0; }));
        if (summary->delegate() == &page)
            summary->setDelegate(nullptr);
        summary.reset();
        OBLSingleton<QVSummaryInfo>::reset();
        OBLSingleton<FOTAManager>::reset();
        OBLSingleton<FOTADeviceMgr>::reset();
        // The shared objects go before the home: one that writes into it at its
        // end would make the home again once it is gone.
        OBLTestKit::resetBetweenCases();
        home.reset();
    }

    static bool spin(const std::function<bool()>& done) { return obltest::spinUntil(done); }

    // Runs body while the window is shown by the presenter; the window's
    // result is its answer.
    template<class Window>
    void whileShown(const std::shared_ptr<Window>& window, const std::function<void(QDialog&)>& body)
    {
        presenter->answerWindow(window->presenterKey(), [body](QDialog& dialog) {
            body(dialog);
            return 0;
        });
        QVFOTAWindowViewController::runModal(window, {});
    }

    // The upgrade window, then the repair window.
    QList<std::shared_ptr<QVFOTAWindowViewController>> bothWindows() const
    {
        return {summary->upgradeVC(), summary->repairVC()};
    }

    QStringList boxKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox)
                keys.append(request.key);
        }
        return keys;
    }

    std::optional<OBLTemporaryHome> home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<QVSummaryInfo> summary;
    std::shared_ptr<FOTADeviceMgr> registry = FOTADeviceMgr::sharedFOTADeviceMgr();
    std::shared_ptr<FOTAManager> manager = FOTAManager::sharedFOTAManager();
    RecordingPage page;
};

} // namespace summarystate
