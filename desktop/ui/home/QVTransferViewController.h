#pragma once
// The Home transfer page: backup, restore and migration of the phone.
#include "OBLViewController.h"

class QVTransferViewController : public OBLViewController
{
    Q_OBJECT
public:
    // An automatic backup ended (main thread).
    virtual void backupFinished();
    virtual void backupFailed();
    int backupsFinished() const { return m_finished; }
    int backupsFailed() const { return m_failed; }

private:
    int m_finished = 0;
    int m_failed = 0;
};
