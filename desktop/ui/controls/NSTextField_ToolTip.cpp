#include "NSTextField_ToolTip.h"

#include "OBLTextMeasure.h"

#include <QWidget>

#include <algorithm>

namespace NSTextField_ToolTip {

namespace {

// Main thread only, as the labels are.
std::function<void(bool)>& labelHiddenObserver()
{
    static std::function<void(bool)> observer;
    return observer;
}

} // namespace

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
    if (const auto& observer = labelHiddenObserver())
        observer(hidden);
}

void setLabelHiddenObserver(std::function<void(bool hidden)> observer)
{
    labelHiddenObserver() = std::move(observer);
}

} // namespace NSTextField_ToolTip
