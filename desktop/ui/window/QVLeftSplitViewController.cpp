#include "QVLeftSplitViewController.h"

#include "OBLSingleton.h"
#include "QVProcBarViewController.h"

#include <QWidget>

#include <mutex>

namespace {

std::mutex leftSplitLock;
std::weak_ptr<QVLeftSplitViewController> leftSplitShown;

} // namespace

QVLeftSplitViewController::QVLeftSplitViewController() : DCSplitViewController(Vertical) {}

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
    // The task progress strip is the bottom pane, 80 high, shown by the
    // strip itself when it shows a bar.
    if (rightOrBottomVC())
        return;
    setRightOrBottomVCOffset(80);
    setRightOrBottomVC(QVProcBarViewController::sharedQVProcBarViewController());
}
