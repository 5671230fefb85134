#pragma once
// What the user does in the timeline grid: selection into the shared
// selection model, opening an event, Delete, drags out and file drops in.
#include "QVCollectionViewController.h"

class QVTimelineCVUILogic : public QVCollectionViewControllerUILogic
{
public:
    QVTimelineCVUILogic();
    ~QVTimelineCVUILogic() override;
};
