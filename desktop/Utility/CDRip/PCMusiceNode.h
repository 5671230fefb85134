#pragma once
// One song to identify: its library media ID (results are matched back by
// it) and the path of its file.
#include <QString>

struct PCMusiceNode
{
    QString musicID;
    QString musicPath;

    bool operator==(const PCMusiceNode&) const = default;
};
