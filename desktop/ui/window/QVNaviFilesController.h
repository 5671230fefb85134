#pragma once
// The Files area's navigation in the left column. Its tree comes with the
// Files area's own pages; until then it is empty and takes every view path.
#include "QVNaviViewController.h"

class QVNaviFilesController : public QVNaviViewController
{
    Q_OBJECT
public:
    QVNaviFilesController();

    bool setViewPath() override;
};
