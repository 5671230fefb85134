#include "BARCategoryTable.h"

#include "ContactCategories.h"

BARCategoryTable BARCategoryTable::defaults()
{
    BARCategoryTable table;
    ContactCategories::install(table);
    return table;
}
