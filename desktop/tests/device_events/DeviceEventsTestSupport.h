#pragma once
// The root view controller as the phones' user interface, offscreen: its view
// loaded without watching for phones, an application delegate with an empty
// window registry, a fresh home, scripted phones listed in the device
// manager, and helpers that turn the main thread until a condition holds.
#include "../EventMakingStop.h"
#include "HubrixAppDelegate.h"
#include "HubrixNotifications.h"
#include "OBLDialogStages.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "QVMainViewController.h"
#include "QVModalWindowController.h"
#include "QVSummaryInfo.h"
#include "QVWindowViewController.h"
#include "ScriptedDevice.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace deviceevents {

inline std::shared_ptr<PCDeviceStorageInfo> storage(const QString& type)
{
    return std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/phone/") + type, type, 1000, 500);
}

// A scripted phone with an internal storage, wrapped as the device manager
// lists it; listed and mounted (state 3) when asked.
struct Phone
{
    std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
    PCSyncDevicePtr phone;

    explicit Phone(const QString& uuid = QStringLiteral("PHONE-1"), const QString& model = QStringLiteral("Z1"))
    {
        device->setIdentity(uuid, model, model);
        const auto internal = storage(QStringLiteral("internalStorage"));
        device->setStorages(internal, nullptr, internal, {internal});
        device->setDeviceAvailable(true);
        phone = std::make_shared<PCSyncDevice>(device);
    }
    void list(qint32 state = 3) const
    {
        phone->setDeviceState(state);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
};

// Records every post of one notification name: its object, when it is a phone.
class PostRecorder
{
public:
    explicit PostRecorder(const char* name)
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(name), [this](const OBLNotification& notification) {
                const auto* phone = std::any_cast<PCSyncDevicePtr>(&notification.object());
                const std::scoped_lock lock(m_lock);
                m_objects.push_back(phone ? *phone : nullptr);
            });
    }
    ~PostRecorder() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    int count() const
    {
        const std::scoped_lock lock(m_lock);
        return int(m_objects.size());
    }
    std::vector<PCSyncDevicePtr> objects() const
    {
        const std::scoped_lock lock(m_lock);
        return m_objects;
    }

private:
    OBLNotificationCenter::ObserverId m_id = 0;
    mutable std::mutex m_lock;
    std::vector<PCSyncDevicePtr> m_objects;
};

// Turns the main thread (and its queued hops) until done() holds; false after
// a generous real-time limit, a guard against a hang rather than a measure.
inline bool pumpUntil(const std::function<bool()>& done)
{
    return QTest::qWaitFor(
        [&] {
            OBLMainThread::runPending();
            return done();
        },
        20000);
}

// The real dialog of a window key, while it is shown.
inline QDialog* shownDialog(const QString& key)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->objectName() == key && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

using Stages = OBLDialogStages;

class DeviceEventsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.emplace();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
        ASSERT_TRUE(presenter);
        app = std::make_unique<HubrixAppDelegate>();
        app->setOpenWindows();
        main = QVMainViewController::sharedQVMainViewController();
        main->view();
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        for (const auto& window : app->openWindows())
            app->removeWindowController(window);
        // The controller joins its threads before the home goes.
        main.reset();
        OBLSingleton<QVMainViewController>::reset();
        app.reset();
        // An automatic sync or backup ends by starting the event maker.
        stopEventMaking();
        // The shared objects go before the home: one that writes into it at its
        // end would make the home again once it is gone.
        OBLTestKit::resetBetweenCases();
        home.reset();
    }

    // A dialog registered as open (not running) under that uuid.
    std::shared_ptr<QVModalWindowController> registerWindow(const QString& uuid)
    {
        auto dialog = OBLViewController::make<QVWindowViewController>();
        dialog->setUuid(uuid);
        auto window = QVModalWindowController::make();
        window->loadViewCtrl(dialog);
        app->openNewWindow(QString(), window);
        return window;
    }
    QStringList openWindowUUIDs() const
    {
        QStringList uuids;
        for (const auto& window : app->openWindows())
            uuids.append(window->uuid());
        return uuids;
    }
    // The message boxes the presenter was asked for, as "key|title|text".
    QStringList boxes() const
    {
        QStringList shown;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox)
                shown.append(request.key + QLatin1Char('|') + request.title + QLatin1Char('|') + request.text);
        }
        return shown;
    }
    QStringList summaryCalls() const { return QVSummaryInfo::sharedQVSummaryInfo()->calls(); }

    std::optional<OBLTemporaryHome> home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::unique_ptr<HubrixAppDelegate> app;
    std::shared_ptr<QVMainViewController> main;
};

} // namespace deviceevents
