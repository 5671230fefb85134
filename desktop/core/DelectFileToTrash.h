#pragma once
#include <QString>

class DelectFileToTrash
{
public:
    DelectFileToTrash() = delete;

    // Moves the file to the user's Trash (the freedesktop Trash). No result.
    static void delectFileOperation(const QString& path);
};
