#include "BARCategoryTable.h"

BARCategoryTable BARCategoryTable::defaults()
{
    return {};
}
