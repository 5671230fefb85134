#pragma once
// The contacts sync-setting page of the connected phone: whether its
// contacts take part in the synchronisation, with the computer's address
// book or Outlook, and which side wins a conflict. Without an application
// to offer the conflict list is hidden.
#include "QVSyncSettingPIMViewController.h"

class QVSyncSettingContactViewController : public QVSyncSettingPIMViewController
{
    Q_OBJECT
public:
    explicit QVSyncSettingContactViewController(QObject* parent = nullptr)
        : QVSyncSettingPIMViewController(Kind::Contacts, parent)
    {
    }

    QScrollArea* showView() const { return backgroundView(); }
    QComboBox* ddlSyncApp() const { return applicationList(); }
    QComboBox* ddlSyncOption() const { return conflictList(); }
    QLabel* lblOption() const { return conflictLabel(); }
};
