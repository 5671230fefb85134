// The firmware windows' device rows: the records, the status texts of the
// upgrade and repair tables with the network's reachability injected, the
// rows model the tables show, and the table header offscreen (its titles,
// their tool tips and a pixel probe of its screen). The test program's own
// table gives the phone-number title a translation too wide for its field.
#include "PCDeviceRepairInfo.h"
#include "PCDeviceUpgradeInfo.h"
#include "PCFOTADeviceTableModel.h"
#include "PCTableViewBackgroundViewController.h"
#include "RepairStatusTransfer.h"
#include "UpgradeStatusTransfer.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(FOTADeviceRows, aCopyIsARecordOfItsOwn)
{
    PCDeviceUpgradeInfo row;
    row.setDeviceName(QStringLiteral("Zelto Z1"));
    row.setDevicePhoneNumber(QStringLiteral("+4930123"));
    row.setDeviceUpgradeStatus(20);
    row.setDeviceVersion(QStringLiteral("V1"));
    row.setSerialNumber(QStringLiteral("K1"));
    row.setAvailableVersion(QStringLiteral("V2"));

    const PCDeviceUpgradeInfo copy = row;
    row.setDeviceName(QStringLiteral("renamed"));
    row.setDeviceUpgradeStatus(22);
    EXPECT_EQ(copy.deviceName(), "Zelto Z1");
    EXPECT_EQ(copy.devicePhoneNumber(), "+4930123");
    EXPECT_EQ(copy.deviceUpgradeStatus(), 20);
    EXPECT_EQ(copy.deviceVersion(), "V1");
    EXPECT_EQ(copy.serialNumber(), "K1");
    EXPECT_EQ(copy.availableVersion(), "V2");

    PCDeviceRepairInfo repair;
    repair.setDeviceRepairStatus(31);
    EXPECT_EQ(repair.deviceStatus(), 31);
    EXPECT_EQ(PCDeviceRepairInfo(repair).deviceRepairStatus(), 31);
}

struct StatusCase
{
    int status;
    const char* upgradeOnline;
    const char* upgradeOffline;
    const char* repairOnline;
    const char* repairOffline;
};

// Keys with a translation read as the English table has them, the others
// as their default texts; null: no text.
const StatusCase statusCases[] = {
    {0, "Up to date", "Network unavailable", "No firmware available", "Network unavailable"},
    {1, "Up to date", "Up to date", "Repair available", "Repair available"},
    {2, nullptr, nullptr, nullptr, nullptr},
    {3, "Downloading", "Downloading", "Downloading", "Downloading"},
    {4, "Downloading", "Downloading", "Downloading", "Downloading"},
    {5, "Download unsuccessful", "Download unsuccessful", "Download unsuccessful", "Download unsuccessful"},
    {6, nullptr, nullptr, nullptr, nullptr},
    {19, nullptr, nullptr, nullptr, nullptr},
    {20, "Upgrade available", "Upgrade available", "Upgrade available", "Upgrade available"},
    {21, "Ready to upgrade", "Ready to upgrade", "Ready to upgrade", "Ready to upgrade"},
    {22, "Upgrading", "Upgrading", "Upgrading", "Upgrading"},
    {23, "Upgrade completed", "Upgrade completed", "Upgrade completed", "Upgrade completed"},
    {24, "Upgrade unsuccessful", "Upgrade unsuccessful", "Upgrade unsuccessful", "Upgrade unsuccessful"},
    {25, nullptr, nullptr, nullptr, nullptr},
    {29, nullptr, nullptr, nullptr, nullptr},
    {30, "Repair available", "Repair available", "Repair available", "Repair available"},
    {31, "Ready to repair", "Ready to repair", "Ready to repair", "Ready to repair"},
    {32, "Repairing...", "Repairing...", "Repairing...", "Repairing..."},
    {33, "Repair completed", "Repair completed", "Repair completed", "Repair completed"},
    {34, "Repair unsuccessful", "Repair unsuccessful", "Repair unsuccessful", "Repair unsuccessful"},
    {35, "Up to date", "Up to date", "No firmware available", "No firmware available"},
    {36, nullptr, nullptr, nullptr, nullptr},
    {-1, nullptr, nullptr, nullptr, nullptr},
};

void expectText(const QVariant& text, const char* expected, int status, const char* table)
{
    if (!expected) {
        EXPECT_FALSE(text.isValid()) << table << " " << status << " gave " << qPrintable(text.toString());
        return;
    }
    ASSERT_EQ(text.typeId(), QMetaType::QString) << table << " " << status;
    EXPECT_EQ(text.toString(), QString::fromUtf8(expected)) << table << " " << status;
}

TEST(FOTAStatusTransfers, eachTableReadsEachStatus)
{
    for (const bool online : {true, false}) {
        const UpgradeStatusTransfer upgrade([online] { return online; });
        const RepairStatusTransfer repair([online] { return online; });
        for (const StatusCase& c : statusCases) {
            expectText(upgrade.transformedValue(c.status), online ? c.upgradeOnline : c.upgradeOffline, c.status,
                       online ? "upgrade online" : "upgrade offline");
            expectText(repair.transformedValue(c.status), online ? c.repairOnline : c.repairOffline, c.status,
                       online ? "repair online" : "repair offline");
        }
    }
    EXPECT_FALSE(UpgradeStatusTransfer::allowsReverseTransformation());
    EXPECT_FALSE(RepairStatusTransfer::allowsReverseTransformation());
}

TEST(FOTAStatusTransfers, noValueGivesNoText)
{
    const UpgradeStatusTransfer upgrade([] { return true; });
    const RepairStatusTransfer repair([] { return true; });
    for (const QVariant& value : {QVariant(), QVariant::fromValue(nullptr), QVariant(QStringLiteral("up"))}) {
        EXPECT_FALSE(upgrade.transformedValue(value).isValid());
        EXPECT_FALSE(repair.transformedValue(value).isValid());
    }
    // A number in any form.
    EXPECT_EQ(repair.transformedValue(QVariant(qint64(1))).toString(), "Repair available");
}

std::shared_ptr<PCFOTADeviceRow> upgradeRow(const QString& serialNumber, int status)
{
    auto row = std::make_shared<PCDeviceUpgradeInfo>();
    row->setSerialNumber(serialNumber);
    row->setDeviceName(QStringLiteral("Phone ") + serialNumber);
    row->setDevicePhoneNumber(QStringLiteral("555-") + serialNumber);
    row->setDeviceVersion(QStringLiteral("V-") + serialNumber);
    row->setDeviceUpgradeStatus(status);
    return row;
}

TEST(FOTADeviceTableModel, columnsShowTheRecordAndTheStatusFollowsTheNetwork)
{
    bool online = true;
    PCFOTADeviceTableModel model(std::make_shared<UpgradeStatusTransfer>([&online] { return online; }));
    model.setRecords({upgradeRow(QStringLiteral("A"), 0), upgradeRow(QStringLiteral("B"), 22)});
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 4);

    const auto text = [&model](int row, int column) { return model.data(model.index(row, column)).toString(); };
    EXPECT_EQ(text(1, PCFOTADeviceTableModel::DeviceNameColumn), "Phone B");
    EXPECT_EQ(text(1, PCFOTADeviceTableModel::PhoneNumberColumn), "555-B");
    EXPECT_EQ(text(1, PCFOTADeviceTableModel::StatusColumn), "Upgrading");
    EXPECT_EQ(text(1, PCFOTADeviceTableModel::VersionColumn), "V-B");
    EXPECT_EQ(model.data(model.index(1, 0), PCFOTADeviceTableModel::StatusRole).toInt(), 22);
    EXPECT_EQ(model.data(model.index(1, 3), PCFOTADeviceTableModel::SerialNumberRole).toString(), "B");

    // Status 0 reads anew at the next redraw.
    EXPECT_EQ(text(0, PCFOTADeviceTableModel::StatusColumn), "Up to date");
    online = false;
    EXPECT_EQ(text(0, PCFOTADeviceTableModel::StatusColumn), "Network unavailable");

    // A record changed in place is announced for its whole row.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.record(1)->setDeviceStatus(23);
    model.recordChanged(1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex(), model.index(1, 0));
    EXPECT_EQ(changed.first().at(1).toModelIndex(), model.index(1, 3));
    EXPECT_EQ(text(1, PCFOTADeviceTableModel::StatusColumn), "Upgrade completed");

    // The window puts its key phone first.
    model.insertRecord(0, upgradeRow(QStringLiteral("C"), 35));
    EXPECT_EQ(model.indexOfSerialNumber(QStringLiteral("C")), 0);
    EXPECT_EQ(model.indexOfSerialNumber(QStringLiteral("B")), 2);
    EXPECT_EQ(text(0, PCFOTADeviceTableModel::StatusColumn), "Up to date");
    model.removeRecordAt(0);
    EXPECT_EQ(model.indexOfSerialNumber(QStringLiteral("C")), -1);
    EXPECT_EQ(model.record(5), nullptr);
    EXPECT_FALSE(model.data(model.index(7, 0)).isValid());
}

TEST(FOTADeviceTableModel, theRepairTableShowsItsOwnTexts)
{
    PCFOTADeviceTableModel model(std::make_shared<RepairStatusTransfer>([] { return true; }));
    auto row = std::make_shared<PCDeviceRepairInfo>();
    row->setDeviceRepairStatus(35);
    model.setRecords({row});
    EXPECT_EQ(model.data(model.index(0, PCFOTADeviceTableModel::StatusColumn)).toString(), "No firmware available");
    row->setDeviceRepairStatus(1);
    model.recordChanged(0);
    EXPECT_EQ(model.data(model.index(0, PCFOTADeviceTableModel::StatusColumn)).toString(), "Repair available");
}

TEST(FOTATableHeader, titlesInWhiteAndATipOnlyForATitleTooWide)
{
    PCTableViewBackgroundViewController header;
    QWidget* view = header.view();
    ASSERT_NE(view, nullptr);
    view->show();

    struct Field
    {
        QLabel* field;
        const char* title;
        bool tip;
    };
    const Field fields[] = {
        {header.deviceNameField(), "Device Name", false},
        // Translated by the test program's table, wider than its field.
        {header.phoneNumberField(), "Telephone number of the phone's SIM card", true},
        {header.statusField(), "Status", false},
        {header.versionField(), "Version", false},
    };
    for (const Field& f : fields) {
        ASSERT_NE(f.field, nullptr) << f.title;
        EXPECT_EQ(f.field->text(), QString::fromUtf8(f.title));
        EXPECT_EQ(f.field->toolTip(), f.tip ? QString::fromUtf8(f.title) : QString()) << f.title;
        EXPECT_EQ(f.field->palette().color(QPalette::WindowText), QColor(Qt::white)) << f.title;
        EXPECT_TRUE(f.field->font().bold());
        EXPECT_EQ(f.field->font().pixelSize(), 14);
    }
    EXPECT_NE(header.backgroundView(), nullptr);
    EXPECT_NE(header.imageView(), nullptr);

    // White title strokes over the darker header artwork.
    const QImage screen = view->grab().toImage();
    const QRect nameArea = header.deviceNameField()->geometry();
    int white = 0;
    for (int y = nameArea.top(); y <= nameArea.bottom(); ++y) {
        for (int x = nameArea.left(); x <= nameArea.right(); ++x) {
            if (QColor(screen.pixel(x, y)).lightness() > 240)
                ++white;
        }
    }
    EXPECT_GT(white, 10);
    const QRect gap(header.deviceNameField()->geometry().right() + 1, 2, 4, 4);
    EXPECT_LT(QColor(screen.pixel(gap.center())).lightness(), 240);
}

} // namespace
