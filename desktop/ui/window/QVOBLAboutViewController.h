#pragma once
// The About view: the product's name and version.
#include "QVWindowViewController.h"

class QVOBLAboutViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    QVOBLAboutViewController();

protected:
    std::unique_ptr<QWidget> loadView() override;
};
