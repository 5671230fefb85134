#pragma once
// The media split view: the navigation, centre and detail columns of the
// main window. So far the page in its centre column, which drops on image
// views go to.
#include "OBLViewController.h"

#include <memory>

class QVMediaSplitViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVMediaSplitViewController();
    ~QVMediaSplitViewController() override;

    // Main thread.
    static std::shared_ptr<QVMediaSplitViewController> sharedQVMediaSplitViewController();

    // Main thread: the page shown in the centre column; none at first.
    std::shared_ptr<OBLViewController> centerVC() const { return m_centerVC; }
    void setCenterVC(std::shared_ptr<OBLViewController> page);

private:
    std::shared_ptr<OBLViewController> m_centerVC;
};
