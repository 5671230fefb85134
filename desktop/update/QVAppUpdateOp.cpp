#include "QVAppUpdateOp.h"

QVAppUpdateOp::QVAppUpdateOp() : QVOBLTask(TaskTypeAppUpdate) {}

void QVAppUpdateOp::cancelComplete()
{
    m_cancelCompleted.store(true);
    cancel();
}

void QVAppUpdateOp::main() {}
