#include "NSTextField_ToolTip.h"

#include "OBLTextMeasure.h"
#include "QVPopupToolTipViewController.h"

#include <QWidget>

#include <algorithm>

namespace NSTextField_ToolTip {

bool showToolTip(const QWidget* field, const QString& text)
{
    if (!field || text.trimmed().isEmpty())
        return false;
    // Laid out clipped, line by line: what counts is the widest line, which
    // can never use more than the field's width.
    const qreal room = field->width();
    qreal used = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        used = std::max(used, std::min(room, OBLTextMeasure::width(line, field->font())));
    return float(used) >= float(room);
}

void setToolTipString(QWidget* field, const QString& text)
{
    if (field && !text.isNull() && showToolTip(field, text))
        field->setToolTip(text);
}

void setLableHidden(QWidget* field, bool hidden)
{
    if (!field)
        return;
    field->setHidden(hidden);
    const auto tips = QVPopupToolTipViewController::sharedQVPopupToolTipViewController();
    if (hidden && tips->closeWhenSearch()) {
        tips->showToolTip2();
        tips->setCloseWhenSearch(false);
    } else if (!hidden && tips->showingToolTip2()) {
        tips->setCloseWhenSearch(true);
        tips->closeToolTipVC2();
    }
}

} // namespace NSTextField_ToolTip
