#pragma once
// The rows of the manager's table for text and multimedia messages, the
// call log and the wallpaper: one IO of each kind and its pair of stores.
struct BARCategoryTable;

class MessageCategories
{
public:
    MessageCategories() = delete;

    static void install(BARCategoryTable& table);
};
