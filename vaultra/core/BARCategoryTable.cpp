#include "BARCategoryTable.h"

#include "ContactCategories.h"
#include "PimCategories.h"

BARCategoryTable BARCategoryTable::defaults()
{
    BARCategoryTable table;
    ContactCategories::install(table);
    PimCategories::install(table);
    return table;
}
