#include "QVBackupTableRows.h"

#include "OBLLocalization.h"
#include "PasswordProtectedTransfer.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableWidget>

#include <algorithm>

namespace {

QString tableText(const QString& key)
{
    return OBLLocalization::localizedString(key, {}, QStringLiteral(""));
}

QString cellText(const DeviceInfo& record, const QString& headingKey)
{
    if (headingKey == QLatin1String("Password_protected"))
        return PasswordProtectedTransfer::transformedValue(record.passwordProtected() ? 1 : 0);
    if (headingKey == QLatin1String("Last_backup"))
        return record.laseBackup();
    return record.deviceModel().isEmpty() ? record.deviceName() : record.deviceModel();
}

} // namespace

QTableWidget* QVBackupTableRows::makeTable(QWidget* parent, const QStringList& headingKeys, bool multipleSelection)
{
    auto* table = new QTableWidget(0, int(headingKeys.size()), parent);
    table->setObjectName(QStringLiteral("sheetTableView"));
    QStringList headings;
    for (const QString& key : headingKeys)
        headings.append(tableText(key));
    table->setHorizontalHeaderLabels(headings);
    for (int column = 0; column < headings.size(); ++column)
        table->horizontalHeaderItem(column)->setToolTip(headings.at(column));
    // Each column at least as wide as its title: a centred title the
    // section cuts loses both ends ("assword protecte").
    table->horizontalHeader()->setMinimumSectionSize(0);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(30);
    table->verticalHeader()->hide();
    table->setTextElideMode(Qt::ElideRight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(multipleSelection ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
    table->setStyleSheet(QStringLiteral("QTableWidget { background: white; color: black; }"));
    return table;
}

void QVBackupTableRows::fill(QTableWidget& table, const QList<DeviceInfo>& records, const QStringList& headingKeys)
{
    table.clearContents();
    table.setRowCount(int(records.size()));
    for (int row = 0; row < records.size(); ++row) {
        for (int column = 0; column < headingKeys.size(); ++column)
            table.setItem(row, column, new QTableWidgetItem(cellText(records.at(row), headingKeys.at(column))));
    }
}

QList<int> QVBackupTableRows::selectedRows(const QTableWidget& table)
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = table.selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}
