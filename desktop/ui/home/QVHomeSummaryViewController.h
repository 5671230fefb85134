#pragma once
// The Home summary page: the connected phone's picture, name, storage and firmware state.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

class QVHomeSummaryViewController : public OBLViewController
{
    Q_OBJECT
};
