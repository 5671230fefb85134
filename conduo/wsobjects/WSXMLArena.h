#pragma once
// The memory of an element tree read from a document: its elements are placed
// in large blocks, released with the root, instead of one heap block each. A
// reply of many small records is mostly elements, and their one-by-one
// allocation and release was most of the cost of reading it.
#include <cstddef>
#include <memory_resource>

class WSXMLArena
{
public:
    void* allocate(std::size_t size, std::size_t alignment) { return m_memory.allocate(size, alignment); }

private:
    std::pmr::monotonic_buffer_resource m_memory{std::size_t(64 * 1024)};
};
