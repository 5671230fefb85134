#pragma once
// The title strip of the title arrangement: a plain blue strip.
#include "OBLViewController.h"

class QVOBLTitleViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVOBLTitleViewController();
    ~QVOBLTitleViewController() override;

protected:
    std::unique_ptr<QWidget> loadView() override;
};
