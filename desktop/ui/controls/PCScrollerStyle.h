#pragma once
// Scroll bars without arrows: the knob slot is the whole bar, and the knob
// is sized by the visible share of the range. The image-drawn and the flat
// scrollers both lay out (and hit-test) by it.
#include <QProxyStyle>

class PCScrollerStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit PCScrollerStyle(QObject* parent = nullptr);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
