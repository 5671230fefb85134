#pragma once
// The action list's commands by tag: the title and the three icons of each
// action check button. A tag the table does not know has no definition.
#include <QVariantMap>

class QVCheckButnDefine
{
public:
    QVCheckButnDefine() = delete;

    // "title" (the looked-up text), "normalImage", "hoverImage" and
    // "disableImage" (image names); empty outside 0 to 10.
    static QVariantMap loadButn(int tag);
};
