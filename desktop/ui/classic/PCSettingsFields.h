#pragma once

class QLabel;
class QString;
class QWidget;

// Pieces the settings pages of the older window lay out alike.
namespace PCSettingsFields {

// A label in black, whatever the page's palette, named for tests and styles.
QLabel* blackField(const QString& text, QWidget* parent, const char* name);

} // namespace PCSettingsFields
