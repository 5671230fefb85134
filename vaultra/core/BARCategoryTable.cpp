#include "BARCategoryTable.h"

#include "ContactCategories.h"
#include "MessageCategories.h"

BARCategoryTable BARCategoryTable::defaults()
{
    BARCategoryTable table;
    ContactCategories::install(table);
    MessageCategories::install(table);
    return table;
}
