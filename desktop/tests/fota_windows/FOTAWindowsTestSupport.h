#pragma once
// The firmware windows in a fresh home with the summary state's fixture:
// the facade's setters play the registry's answers, the scripted presenter
// answers boxes and windows, the network and the main window's vanish
// call are recorded hooks.
#include "SummaryStateTestSupport.h"

#include "FOTAClient.h"
#include "FOTADeviceTableModel.h"
#include "OBLLocalization.h"
#include "PCFOTAError.h"
#include "QVFOTAWindowViewController.h"
#include "QVRepairViewController.h"
#include "QVUpgradeViewController.h"

#include <QItemSelectionModel>
#include <QPushButton>

namespace fotawindows {

inline QVariantMap row(const QString& serialNumber, int status, const QString& version = QStringLiteral("1.0"),
                       const QString& available = {})
{
    QVariantMap map = summarystate::deviceRow(serialNumber, status);
    map.insert(QStringLiteral("Version"), version);
    map.insert(QStringLiteral("AvailableVersion"), available);
    map.insert(QStringLiteral("PhoneNumber"), QStringLiteral("+1 555 0100"));
    return map;
}

// A box's text (its window key) as the windows look it up: a status's
// outcome, or a key of their own.
inline QString statusBox(int status, bool online = true)
{
    return PCFOTAError::stateTransfer(status, [online] { return online; });
}
inline QString keyText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(key));
}

class FOTAWindowsTest : public summarystate::SummaryStateTest
{
protected:
    void SetUp() override
    {
        summarystate::SummaryStateTest::SetUp();
        QVFOTAWindowViewController::setConnectivityCheck([this] { return online; });
        QVFOTAWindowViewController::setPhoneVanishedHandler([this] { vanished(); });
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

    static QPushButton* button(QVFOTAWindowViewController& window, const char* name)
    {
        return window.view()->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    static int selectedRow(QVFOTAWindowViewController& window)
    {
        const QModelIndexList rows = window.devicesArrayController().selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    static int rowStatus(QVFOTAWindowViewController& window, int row)
    {
        return window.devicesModel().rows().at(size_t(row)).deviceStatus;
    }

    bool online = true;
    // The window's flashing phone when the main window heard of the vanish.
    std::function<void()> vanished = [] {};
};

} // namespace fotawindows
