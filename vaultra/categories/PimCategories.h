#pragma once
// The calendar, bookmark, notes and application-data rows of the manager's
// table, with the answers the manager asks of their IOs (folder support,
// the notes service, the installed packages).
struct BARCategoryTable;

class PimCategories
{
public:
    PimCategories() = delete;

    static void install(BARCategoryTable& table);
};
