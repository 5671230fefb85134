#include "BARCategoryTable.h"

#include "ContactCategories.h"
#include "MessageCategories.h"
#include "PimCategories.h"

BARCategoryTable BARCategoryTable::defaults()
{
    BARCategoryTable table;
    ContactCategories::install(table);
    PimCategories::install(table);
    MessageCategories::install(table);
    return table;
}
