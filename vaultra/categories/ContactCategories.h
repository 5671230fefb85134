#pragma once
// The contact categories' rows of the manager's table: one ContactIO for
// contacts, contact groups and blocked numbers, their store pairs, and the
// wiring that gives the contact phone store the backed-up groups in a
// restore (and none in a backup).
struct BARCategoryTable;

class ContactCategories
{
public:
    ContactCategories() = delete;

    static void install(BARCategoryTable& table);
};
