#include "QVTransferViewController.h"

void QVTransferViewController::backupFinished()
{
    ++m_finished;
}

void QVTransferViewController::backupFailed()
{
    ++m_failed;
}
