#include "QVFilesViewController.h"

#include "OBLSingleton.h"

std::shared_ptr<QVFilesViewController> QVFilesViewController::sharedQVFilesViewController()
{
    return OBLSingleton<QVFilesViewController>::instance();
}

std::shared_ptr<QVFilesViewController> QVFilesViewController::makeSingleton()
{
    return OBLViewController::make<QVFilesViewController>();
}
