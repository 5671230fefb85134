#include "QVLeftSplitViewController.h"

#include "OBLSingleton.h"
#include "QVMainViewController.h"
#include "QVProcBarViewController.h"

#include <QWidget>

#include <mutex>

namespace {

std::mutex leftSplitLock;
std::weak_ptr<QVLeftSplitViewController> leftSplitShown;

} // namespace

QVLeftSplitViewController::QVLeftSplitViewController() : DCSplitViewController(Qt::Vertical) {}

QVLeftSplitViewController::~QVLeftSplitViewController() = default;

std::shared_ptr<QVLeftSplitViewController> QVLeftSplitViewController::sharedQVLeftSplitViewController()
{
    const std::scoped_lock lock(leftSplitLock);
    return leftSplitShown.lock();
}

std::shared_ptr<QVLeftSplitViewController> QVLeftSplitViewController::makeShared()
{
    auto made = OBLViewController::make<QVLeftSplitViewController>();
    {
        const std::scoped_lock lock(leftSplitLock);
        leftSplitShown = made;
    }
    // The singleton slot owns it, so tests start each case without one.
    OBLSingleton<QVLeftSplitViewController>::replace(made);
    return made;
}

void QVLeftSplitViewController::viewDidLoad()
{
    if (!centerVC())
        setCenterVC(OBLViewController::make<OBLViewController>());
    const auto strip = QVProcBarViewController::sharedQVProcBarViewController();
    const bool firstInstall = rightOrBottomVC() != strip;
    setRightOrBottomVC(strip);
    installPanes();
    if (firstInstall)
        strip->showProBarVC(0, QVMainViewController::createUUID());
}
