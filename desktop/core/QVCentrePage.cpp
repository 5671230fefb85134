#include "QVCentrePage.h"

#include "OBLViewController.h"

namespace {

QVCentrePage::Source& source()
{
    static QVCentrePage::Source installed;
    return installed;
}

} // namespace

void QVCentrePage::setSource(Source source_)
{
    source() = std::move(source_);
}

std::shared_ptr<OBLViewController> QVCentrePage::current()
{
    return source() ? source()() : nullptr;
}
