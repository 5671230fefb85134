#pragma once
// The older window's upgrade and repair windows beside the live ones they
// are made of, in a fresh home: the registry's setters play the carrier
// registry, the scripted presenter answers boxes and windows, the network
// and the main view's vanish call are recorded hooks.
#include "home_summary_state/SummaryStateTestSupport.h"

#include "FOTAClient.h"
#include "FOTADeviceTableModel.h"
#include "OBLLocalization.h"
#include "OBLViewController.h"
#include "PCFOTAError.h"
#include "PCFirmwareWindowController.h"
#include "PCRepairWindowController.h"
#include "PCUpgradeWindowController.h"
#include "QVFOTAWindowViewController.h"
#include "QVRepairViewController.h"
#include "QVUpgradeViewController.h"

#include <QItemSelectionModel>

#include <memory>

namespace classicfirmware {

inline const QString SN1 = QStringLiteral("SN1");
inline const QString SN2 = QStringLiteral("SN2");

inline QVariantMap row(const QString& serialNumber, int status, const QString& version = QStringLiteral("1.0"),
                       const QString& available = {})
{
    QVariantMap map = summarystate::deviceRow(serialNumber, status);
    map.insert(QStringLiteral("Version"), version);
    map.insert(QStringLiteral("AvailableVersion"), available);
    map.insert(QStringLiteral("PhoneNumber"), QStringLiteral("+1 555 0100"));
    return map;
}

// A box's text (its window key) as the windows look it up.
inline QString statusBox(int status, bool online = true)
{
    return PCFOTAError::stateTransfer(status, [online] { return online; });
}
inline QString keyText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            QString::fromLatin1(defaultText ? defaultText : key));
}

// Which window a case runs in.
struct Kind
{
    bool classic = false;
    bool repair = false;
    const char* name() const
    {
        return classic ? (repair ? "older repair" : "older upgrade") : (repair ? "live repair" : "live upgrade");
    }
};

inline constexpr Kind liveUpgrade{false, false};
inline constexpr Kind liveRepair{false, true};
inline constexpr Kind classicUpgrade{true, false};
inline constexpr Kind classicRepair{true, true};

class ClassicFirmwareTest : public summarystate::SummaryStateTest
{
protected:
    void SetUp() override
    {
        summarystate::SummaryStateTest::SetUp();
        QVFOTAWindowViewController::setConnectivityCheck([this] { return online; });
        QVFOTAWindowViewController::setPhoneVanishedHandler([this] { ++vanishCalls; });
        // Steps that do nothing: only what the windows start is under test.
        manager->setOperationFactory([](const QString& serialNumber, int step, const QVariantMap&) {
            return std::make_shared<summarystate::ScriptedStep>(serialNumber, step, summarystate::ScriptedStep::Body());
        });
    }
    void TearDown() override
    {
        QVFOTAWindowViewController::setConnectivityCheck({});
        QVFOTAWindowViewController::setPhoneVanishedHandler({});
        summarystate::SummaryStateTest::TearDown();
        // The engine's managers (the windows read their last errors) go
        // before the home that holds their files.
        OBLSingleton<FOTAClient>::reset();
    }

    // A carrier phone connected in that mode, with these registry rows.
    void connect(const QString& serialNumber, int mode, const QVariantList& rows)
    {
        registry->setHomeInfo(summarystate::carrierHomeInfo(serialNumber));
        registry->setCurrentSerialNumber(serialNumber);
        registry->setOsModeType(mode);
        registry->setWQDeviceList(rows);
        for (const QVariant& entry : rows) {
            const QVariantMap map = entry.toMap();
            registry->setStatus(map.value(QStringLiteral("SerialNumber")).toString(),
                                map.value(QStringLiteral("Status")).toInt());
        }
    }

    // A new window of that kind, shown while body runs: the live one as the
    // Home area runs it, the older one through its own controller.
    void whileOpen(Kind kind, const std::function<void(QVFOTAWindowViewController&)>& body)
    {
        if (!kind.classic) {
            std::shared_ptr<QVFOTAWindowViewController> window;
            if (kind.repair)
                window = OBLViewController::make<QVRepairViewController>();
            else
                window = OBLViewController::make<QVUpgradeViewController>();
            whileShown(window, [&](QDialog&) { body(*window); });
            return;
        }
        std::unique_ptr<PCFirmwareWindowController> window;
        if (kind.repair)
            window = std::make_unique<PCRepairWindowController>();
        else
            window = std::make_unique<PCUpgradeWindowController>();
        presenter->answerWindow(window->viewController().presenterKey(), [&](QDialog&) {
            body(window->viewController());
            return 0;
        });
        window->runModal();
    }

    static int selectedRow(QVFOTAWindowViewController& window)
    {
        const QModelIndexList rows = window.devicesArrayController().selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    // The boxes asked for since the count given.
    QStringList boxesSince(size_t before) const { return boxKeys().mid(qsizetype(before)); }

    bool online = true;
    int vanishCalls = 0;
};

} // namespace classicfirmware
