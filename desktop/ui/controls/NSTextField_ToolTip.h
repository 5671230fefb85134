#pragma once
// Labels whose text may be cut off: the tool tip is set only when the text
// does not fit the field's width, and the pages' no-items labels hide and
// bring back the first-run tip about sending to the phone.
//
// Main thread. A field is any widget showing one text in its own font (a
// QLabel or a QLineEdit).
#include <QString>

#include <functional>

class QWidget;

namespace NSTextField_ToolTip {

// Whether the text needs a tool tip in the field: not when it is empty or
// blank; otherwise when its widest line is at least as wide as the field.
bool showToolTip(const QWidget* field, const QString& text);
// Sets the text as the field's tool tip when it needs one; leaves any
// earlier tool tip in place otherwise.
void setToolTipString(QWidget* field, const QString& text);
// Hides or shows the field. A no-items label that disappears brings the
// second first-run tip back if its appearing closed it; one that appears
// closes that tip while it is up.
void setLableHidden(QWidget* field, bool hidden);
// Who hears of that hiding and showing: the page framework's first-run tips
// give it when they are made. Nobody: the label only hides or shows.
void setLabelHiddenObserver(std::function<void(bool hidden)> observer);

} // namespace NSTextField_ToolTip
