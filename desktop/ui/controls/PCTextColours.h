#pragma once
// The blue that colours words: a checked or hovered title, a hovered menu
// entry, a link, a playing song. Dark enough to read on white and on the
// pages' light grey (about 5.2:1 on white), and the tips' own blue. The
// brighter highlight blue (40, 175, 225) stays for frames, marks and fills,
// which carry no words.
#include <QColor>

namespace PCTextColours {

inline QColor blue()
{
    return QColor(21, 117, 152);
}

} // namespace PCTextColours
