#pragma once
// The Files page: the connected phone's internal or external storage as a
// file browser. One page serves the whole Files area; the routing tells it
// which storage to show.
#include "OBLViewController.h"

#include <memory>

class QVFilesViewController : public OBLViewController
{
    Q_OBJECT
public:
    enum StorageType : int { InternalStorage = 1, ExternalStorage = 2 };

    static std::shared_ptr<QVFilesViewController> sharedQVFilesViewController();
    static std::shared_ptr<QVFilesViewController> makeSingleton();

    int storageType() const { return m_storageType; }
    virtual void setStorageType(int type) { m_storageType = type; }

private:
    int m_storageType = InternalStorage;
};
