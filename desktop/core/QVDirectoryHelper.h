#pragma once
#include <QStringList>

class QVDirectoryHelper
{
public:
    QVDirectoryHelper() = delete;

    // The top-most folders of the list, in the order kept (a folder below
    // another one goes; a parent seen later takes its children's place at
    // the end). Paths compare case-sensitively as "<path>/". Empty list for
    // an empty result.
    static QStringList findRootDir(const QStringList& paths);
};
