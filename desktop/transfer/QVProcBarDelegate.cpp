#include "QVProcBarDelegate.h"

#include "QVProgressStrip.h"

void QVProcBarDelegate::stopProgress(const std::shared_ptr<QVBaseProcBarViewController>& bar)
{
    QVProgressStrip::shared()->stop(bar);
}
