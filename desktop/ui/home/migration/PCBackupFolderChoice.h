#pragma once
// The folder in which the migration looks for iPhone backups: shown on the
// views that list backups or say there are none, and changed by the user
// through a folder panel. The choice is the setting the reader starts from,
// so it holds for later runs too.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace PCBackupFolderChoice {

// The place text: "Backups are looked for in <folder>".
QString placeText();
// Asks for a folder (starting at the one in force); true when the user
// chose one, which the reader and the setting then name.
bool chooseFolder();
// The button that asks, titled for what it does.
QPushButton* makeButton(QWidget* parent);
// The label of placeText(), which refresh() updates.
QLabel* makePlaceLabel(QWidget* parent);
void refresh(QLabel* place);

} // namespace PCBackupFolderChoice
