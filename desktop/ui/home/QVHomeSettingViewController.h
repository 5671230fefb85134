#pragma once
// The Home sync-settings page: which categories a full sync of the phone carries.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

class QVHomeSettingViewController : public OBLViewController
{
    Q_OBJECT
};
