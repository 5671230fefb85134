#pragma once
// A task of the phone-files page on the application task queue. It shares
// its operation type with imports (3), so the queue's import rules apply to it.
#include "QVOBLTask.h"

class PCDocumentTask : public QVOBLTask
{
public:
    PCDocumentTask() : QVOBLTask(TaskTypeImport) {}
};
