#include "QVProcBarDelegate.h"

#include "QVProcBarViewController.h"

void QVProcBarDelegate::stopProgress(const std::shared_ptr<QVBaseProcBarViewController>& bar)
{
    QVProcBarViewController::sharedQVProcBarViewController()->stop(bar);
}
