#pragma once
// Pauses the queued library tasks while it lives: one pause when made, one
// resume when it goes, on every way out (the queue counts pauses, so a
// missing resume leaves the tasks paused for good).
#include "PCMediaTaskQueue.h"

class PCLibraryTasksPause
{
public:
    PCLibraryTasksPause() { PCMediaTaskQueue::sharedPCMediaTaskQueue()->interruptAllTasks(true); }
    ~PCLibraryTasksPause() { PCMediaTaskQueue::sharedPCMediaTaskQueue()->interruptAllTasks(false); }
    PCLibraryTasksPause(const PCLibraryTasksPause&) = delete;
    PCLibraryTasksPause& operator=(const PCLibraryTasksPause&) = delete;
};
