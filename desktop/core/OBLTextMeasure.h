#pragma once
// The one place controls measure the width of a title. Buttons, cells and
// menus size themselves by the text they show; tests put in a measure of
// their own so that widths do not hang on a font's metrics.
#include <QFont>
#include <QString>

#include <functional>

class OBLTextMeasure
{
public:
    using Measure = std::function<qreal(const QString& text, const QFont& font)>;

    // The width of the text in the font, by the measure in place (the font's
    // own metrics unless a test set another).
    static qreal width(const QString& text, const QFont& font);
    // An empty function puts the font's metrics back.
    static void setMeasure(Measure measure);
};
