#include "FOTADeviceTableModel.h"

#include "OBLLocalization.h"
#include "RepairStatusTransfer.h"
#include "UpgradeStatusTransfer.h"

FOTADeviceTableModel::FOTADeviceTableModel(bool repairRows, std::function<bool()> online)
    : m_statusTransfer(repairRows ? std::make_unique<RepairStatusTransfer>(online)
                                  : std::make_unique<UpgradeStatusTransfer>(online))
{
}

FOTADeviceTableModel::~FOTADeviceTableModel() = default;

int FOTADeviceTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FOTADeviceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FOTADeviceTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const FOTADeviceRow& row = m_rows[size_t(index.row())];
    switch (index.column()) {
    case SerialNumberColumn:
        return row.serialNumber;
    case DeviceNameColumn:
        return row.deviceName;
    case StatusCodeColumn:
        return QString::number(row.deviceStatus);
    case PhoneNumberColumn:
        return row.devicePhoneNumber;
    case StatusColumn:
        return m_statusTransfer->transformedValue(row.deviceStatus);
    case VersionColumn:
        return row.availableVersion;
    default:
        return {};
    }
}

QVariant FOTADeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DeviceNameColumn:
        return OBLLocalization::localizedString(QStringLiteral("Device_Name"), {}, QStringLiteral("Device Name"));
    case PhoneNumberColumn:
        return OBLLocalization::localizedString(QStringLiteral("Phone_Number"), {}, QStringLiteral("Phone Number"));
    case StatusColumn:
        return OBLLocalization::localizedString(QStringLiteral("Device_Status"), {}, QStringLiteral("Status"));
    case VersionColumn:
        return OBLLocalization::localizedString(QStringLiteral("Device_Version"), {}, QStringLiteral("Version"));
    default:
        return {};
    }
}

void FOTADeviceTableModel::setRows(std::vector<FOTADeviceRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int FOTADeviceTableModel::rowOfSerialNumber(const QString& serialNumber) const
{
    if (serialNumber.isEmpty())
        return -1;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].serialNumber == serialNumber)
            return int(row);
    }
    return -1;
}

void FOTADeviceTableModel::setStatus(int row, int status)
{
    if (row < 0 || row >= rowCount())
        return;
    m_rows[size_t(row)].deviceStatus = status;
    rowChanged(row);
}

void FOTADeviceTableModel::setAvailableVersion(int row, const QString& version)
{
    if (row < 0 || row >= rowCount())
        return;
    m_rows[size_t(row)].availableVersion = version;
    rowChanged(row);
}

void FOTADeviceTableModel::removeRowAt(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void FOTADeviceTableModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}
