#include "QVFilesViewController.h"

#include "OBLSingleton.h"

#include <utility>

std::shared_ptr<QVFilesViewController> QVFilesViewController::sharedQVFilesViewController()
{
    return OBLSingleton<QVFilesViewController>::instance();
}

std::shared_ptr<QVFilesViewController> QVFilesViewController::makeSingleton()
{
    return OBLViewController::make<QVFilesViewController>();
}

void QVFilesViewController::setIsDeleteEnable(bool enable)
{
    if (std::exchange(m_isDeleteEnable, enable) != enable)
        emit isDeleteEnableChanged();
}

void QVFilesViewController::setIsAddNewFolderEnable(bool enable)
{
    if (std::exchange(m_isAddNewFolderEnable, enable) != enable)
        emit isAddNewFolderEnableChanged();
}

void QVFilesViewController::addNewFolderAction(QObject*) {}

void QVFilesViewController::deleteAction(QObject*) {}
