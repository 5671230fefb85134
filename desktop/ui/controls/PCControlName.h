#pragma once
// The words of a control that shows only an image: its tool tip for the
// pointer and its accessible name for a screen reader, one text from the
// string tables (the "Localizable" table).
class QWidget;

namespace PCControlName {

void name(QWidget* control, const char* key);

} // namespace PCControlName
