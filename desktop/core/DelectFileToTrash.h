#pragma once
#include <QString>

class DelectFileToTrash
{
public:
    DelectFileToTrash() = delete;

    // Moves the file to the user's Trash (the freedesktop Trash, with its
    // .trashinfo). YES when the file left its place; NO for an empty path,
    // a missing file or one the Trash refused.
    static bool delectFileOperation(const QString& path);
};
