#pragma once
// The colours of words. The blue colours a checked or hovered title, a
// hovered menu entry, a link, a playing song, and fills a selected row that
// shows its words in white. Dark enough to read on white and on the
// pages' light grey (about 5.2:1 on white), and the tips' own blue. The
// brighter highlight blue (40, 175, 225) stays for frames, marks and fills,
// which carry no words.
#include <QColor>

namespace PCTextColours {

inline QColor blue()
{
    return QColor(21, 117, 152);
}

// The grey of words that stand second: a column's sub-rows, an album's
// artist, a detail's value. About 5.1:1 on the pages' light grey (242).
inline QColor grey()
{
    return QColor(102, 102, 102);
}

// The words of a control that cannot be used now. Readable still (about
// 3.5:1 on a button's face and the pages' light grey), since they say what
// the page could do once it can, and lighter than any enabled word.
inline QColor disabled()
{
    return QColor(128, 128, 128);
}

} // namespace PCTextColours
