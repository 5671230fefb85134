#pragma once
// The Files page: the connected phone's internal or external storage as a
// file browser. One page serves the whole Files area; the routing tells it
// which storage to show.
#include "OBLViewController.h"

#include <memory>

class QVFilesViewController : public OBLViewController
{
    Q_OBJECT
    // Whether the action pane's Delete and Add folder apply now.
    Q_PROPERTY(bool isDeleteEnable READ isDeleteEnable WRITE setIsDeleteEnable NOTIFY isDeleteEnableChanged)
    Q_PROPERTY(bool isAddNewFolderEnable READ isAddNewFolderEnable WRITE setIsAddNewFolderEnable NOTIFY
                   isAddNewFolderEnableChanged)
public:
    enum StorageType : int { InternalStorage = 1, ExternalStorage = 2 };

    static std::shared_ptr<QVFilesViewController> sharedQVFilesViewController();
    static std::shared_ptr<QVFilesViewController> makeSingleton();

    int storageType() const { return m_storageType; }
    virtual void setStorageType(int type) { m_storageType = type; }

    bool isDeleteEnable() const { return m_isDeleteEnable; }
    void setIsDeleteEnable(bool enable);
    bool isAddNewFolderEnable() const { return m_isAddNewFolderEnable; }
    void setIsAddNewFolderEnable(bool enable);

    // The action pane's two buttons; the sender is the pressed button.
    virtual void addNewFolderAction(QObject* sender);
    virtual void deleteAction(QObject* sender);

signals:
    void isDeleteEnableChanged();
    void isAddNewFolderEnableChanged();

private:
    bool m_isDeleteEnable = false;
    bool m_isAddNewFolderEnable = false;
    int m_storageType = InternalStorage;
};
