#include "QVCollectionViewDataSource.h"

#include "DCCollectionViewModel.h"

std::vector<DCCollectionGroup> QVCollectionViewDataSource::queryGroups()
{
    return {};
}
