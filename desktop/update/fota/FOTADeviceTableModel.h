#pragma once
// The rows of a firmware window's device table. The serial number and the
// status code ride in columns of their own (hidden in the table) so that
// the window and its owner read them back as plain cells.
#include "FOTAWindowRules.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <vector>

class UpgradeStatusTransfer;

class FOTADeviceTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int {
        SerialNumberColumn = 0,
        DeviceNameColumn,
        StatusCodeColumn,
        PhoneNumberColumn,
        StatusColumn,
        VersionColumn,
        ColumnCount
    };

    // Whether the status column reads repair rows; online tells how status 0
    // reads (asked at each redraw, so the text follows the network).
    FOTADeviceTableModel(bool repairRows, std::function<bool()> online);
    ~FOTADeviceTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRows(std::vector<FOTADeviceRow> rows);
    const std::vector<FOTADeviceRow>& rows() const { return m_rows; }
    // -1 when no row has that serial number.
    int rowOfSerialNumber(const QString& serialNumber) const;
    void setStatus(int row, int status);
    void setAvailableVersion(int row, const QString& version);
    void removeRowAt(int row);

private:
    void rowChanged(int row);

    std::unique_ptr<UpgradeStatusTransfer> m_statusTransfer;
    std::vector<FOTADeviceRow> m_rows;
};
