#pragma once
// The bookmarks sync-setting page of the connected phone: whether its
// bookmarks take part in the synchronisation, and with which browser of
// those this computer has.
#include "QVSyncSettingPIMViewController.h"

class QVSyncSettingBookmarkViewController : public QVSyncSettingPIMViewController
{
    Q_OBJECT
public:
    explicit QVSyncSettingBookmarkViewController(QObject* parent = nullptr)
        : QVSyncSettingPIMViewController(Kind::Bookmarks, parent)
    {
    }

    QScrollArea* scView() const { return backgroundView(); }
    QComboBox* ddlSyncApp() const { return applicationList(); }
    using QVSyncSettingPIMViewController::showNotice;
};
