#include "PCScrollerStyle.h"

#include <QStyleOptionSlider>

#include <algorithm>

namespace {

// The knob never gets shorter than this.
constexpr int kMinimumKnob = 20;

} // namespace

PCScrollerStyle::PCScrollerStyle(QObject* parent) : QProxyStyle()
{
    setParent(parent);
}

int PCScrollerStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ScrollBarSliderMin)
        return kMinimumKnob;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect PCScrollerStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                      const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, part, widget);
    const QRect whole = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? whole.width() : whole.height();
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int knob = length;
    if (range > 0) {
        const qint64 page = std::max(bar->pageStep, 1);
        knob = int(std::clamp<qint64>(length * page / (range + page), std::min(kMinimumKnob, length), length));
    }
    const int start = range > 0 ? QStyle::sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                                  length - knob, bar->upsideDown)
                                : 0;
    const auto along = [&](int from, int size) {
        const QRect local = horizontal ? QRect(from, 0, size, whole.height()) : QRect(0, from, whole.width(), size);
        return visualRect(bar->direction, whole, local.translated(whole.topLeft()));
    };
    switch (part) {
    case SC_ScrollBarGroove:
        return whole;
    case SC_ScrollBarSlider:
        return along(start, knob);
    case SC_ScrollBarSubPage:
        return along(0, start);
    case SC_ScrollBarAddPage:
        return along(start + knob, length - start - knob);
    default:
        return {}; // no arrows, no first and last buttons
    }
}
