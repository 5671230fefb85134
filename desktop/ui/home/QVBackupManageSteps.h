#pragma once
// What the two windows that manage the phone's backups (the Home page's and
// the older window's) ask before they edit or remove one: the records a
// table's selection names, the password dialog's dictionary for a record,
// and the boxes in front of a removal. Main thread.
#include "DeviceInfo.h"

#include <QList>
#include <QVariantMap>

class QString;
class QTableWidget;

namespace QVBackupManageSteps {

// A window's localised text for a key.
using TextOf = QString (*)(const char* key);

// The records of the selected rows, in row order; none without a table.
QList<DeviceInfo> selectedRecords(const QTableWidget* table, const QList<DeviceInfo>& records);
// What the password dialog is opened with to edit the record's backup: the
// stored password only where the record keeps one.
QVariantMap editInfo(const DeviceInfo& record);
// Another task runs: says so in a box and answers true (nothing is removed).
bool refuseRemovalWhileBusy(TextOf text);
// Asks whether the first record's backup files go; on OK records the
// removal as the running task's label and answers true.
bool confirmRemoval(const QList<DeviceInfo>& selection, TextOf text);

} // namespace QVBackupManageSteps
