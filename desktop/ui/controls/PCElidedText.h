#pragma once
// A label's text cut with "…" at the label's width when it does not fit,
// cut again whenever the label's width or font changes; while cut, the
// whole text is the label's tool tip. A text set on the label directly
// afterwards is left as it is.
#include <QString>

class QLabel;

namespace PCElidedText {

void setText(QLabel* label, const QString& text);
// The whole text last given to setText (the label's own text otherwise).
QString fullText(const QLabel* label);

} // namespace PCElidedText
