#include "PCApplicationPalette.h"

#include "PCTextColours.h"

#include <QApplication>

namespace PCApplicationPalette {

QPalette adjusted(QPalette palette)
{
    // The styles' own disabled grey (190 in Fusion) is about 1.7:1 on a
    // button's face: the words of "Restore" could not be read at all.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, PCTextColours::disabled());
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Highlight, PCTextColours::blue());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return palette;
}

void install()
{
    QApplication::setPalette(adjusted(QApplication::palette()));
}

} // namespace PCApplicationPalette
