#pragma once
// The rows of a firmware window's device table, for the table view and the
// window's selection: one row per record, the columns those of the table
// header (name, phone number, status, version). The status column shows the
// window's status text, made at every read, so a redraw shows the network's
// state of now; the records stay the window's (changed in place, then
// announced with recordChanged).
//
// Main thread only.
#include <QAbstractTableModel>

#include <memory>
#include <vector>

class PCFOTADeviceRow;
class UpgradeStatusTransfer;

class PCFOTADeviceTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int { DeviceNameColumn = 0, PhoneNumberColumn, StatusColumn, VersionColumn, ColumnCount };
    enum Role : int {
        // The row's status number (every column).
        StatusRole = Qt::UserRole + 1,
        // The row's serial number (every column).
        SerialNumberRole,
    };

    // The transfer gives the status column its texts (the upgrade or the
    // repair window's).
    explicit PCFOTADeviceTableModel(std::shared_ptr<const UpgradeStatusTransfer> statusTransfer,
                                    QObject* parent = nullptr);
    ~PCFOTADeviceTableModel() override;

    using Row = std::shared_ptr<PCFOTADeviceRow>;

    const std::vector<Row>& records() const { return m_rows; }
    // Null outside the rows.
    Row record(int index) const;
    // The first row of that serial number; -1 without one.
    int indexOfSerialNumber(const QString& serialNumber) const;
    void setRecords(std::vector<Row> rows);
    void insertRecord(int index, Row row);
    void removeRecordAt(int index);
    // The record of that row was changed in place.
    void recordChanged(int index);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const UpgradeStatusTransfer> m_statusTransfer;
    std::vector<Row> m_rows;
};
