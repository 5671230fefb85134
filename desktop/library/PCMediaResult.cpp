#include "PCMediaResult.h"

void PCMediaResult::appendMediaResult(const PCMediaResult& other)
{
    // Copies first: appending a result to itself doubles its lists.
    const PCMediaResult copy = other;
    m_addedArray.append(copy.m_addedArray);
    m_updatedArray.append(copy.m_updatedArray);
    m_removedArray.append(copy.m_removedArray);
}
