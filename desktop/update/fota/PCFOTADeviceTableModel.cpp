#include "PCFOTADeviceTableModel.h"

#include "PCFOTADeviceRow.h"
#include "UpgradeStatusTransfer.h"

#include <algorithm>

PCFOTADeviceTableModel::PCFOTADeviceTableModel(std::shared_ptr<const UpgradeStatusTransfer> statusTransfer,
                                               QObject* parent)
    : QAbstractTableModel(parent), m_statusTransfer(std::move(statusTransfer))
{
}

PCFOTADeviceTableModel::~PCFOTADeviceTableModel() = default;

PCFOTADeviceTableModel::Row PCFOTADeviceTableModel::record(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[size_t(index)];
}

int PCFOTADeviceTableModel::indexOfSerialNumber(const QString& serialNumber) const
{
    for (size_t index = 0; index < m_rows.size(); ++index) {
        if (m_rows[index] && m_rows[index]->serialNumber() == serialNumber)
            return int(index);
    }
    return -1;
}

void PCFOTADeviceTableModel::setRecords(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PCFOTADeviceTableModel::insertRecord(int index, Row row)
{
    index = std::clamp(index, 0, int(m_rows.size()));
    beginInsertRows({}, index, index);
    m_rows.insert(m_rows.begin() + index, std::move(row));
    endInsertRows();
}

void PCFOTADeviceTableModel::removeRecordAt(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return;
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
}

void PCFOTADeviceTableModel::recordChanged(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return;
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

int PCFOTADeviceTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PCFOTADeviceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PCFOTADeviceTableModel::data(const QModelIndex& index, int role) const
{
    const Row device = index.isValid() ? record(index.row()) : nullptr;
    if (!device)
        return {};
    switch (role) {
    case StatusRole:
        return device->deviceStatus();
    case SerialNumberRole:
        return device->serialNumber();
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    switch (index.column()) {
    case DeviceNameColumn:
        return device->deviceName();
    case PhoneNumberColumn:
        return device->devicePhoneNumber();
    case StatusColumn:
        return m_statusTransfer ? m_statusTransfer->transformedValue(device->deviceStatus()) : QVariant();
    case VersionColumn:
        return device->deviceVersion();
    default:
        return {};
    }
}
