#pragma once
// The rows of the backup windows' tables: one backup each, as the engine
// lists them.
#include "DeviceInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace QVBackupTableRows {

// A table of the given localised column headings: black truncating text,
// rows 30 high, white background, whole rows selected.
QTableWidget* makeTable(QWidget* parent, const QStringList& headingKeys, bool multipleSelection);
// Fills the table, one row per record, a column per heading key.
void fill(QTableWidget& table, const QList<DeviceInfo>& records, const QStringList& headingKeys);
// The selected rows, in row order.
QList<int> selectedRows(const QTableWidget& table);

} // namespace QVBackupTableRows
