#pragma once
// The calendar sync-setting page of the connected phone: whether its
// calendars take part in the synchronisation, with the computer's calendar
// application or Outlook, from how far back, and which side wins a conflict.
#include "QVSyncSettingPIMViewController.h"

class QVSyncSettingCalendarViewController : public QVSyncSettingPIMViewController
{
    Q_OBJECT
public:
    explicit QVSyncSettingCalendarViewController(QObject* parent = nullptr)
        : QVSyncSettingPIMViewController(Kind::Calendar, parent)
    {
    }

    QScrollArea* scView() const { return backgroundView(); }
    QComboBox* ddlSource() const { return applicationList(); }
    QComboBox* ddlSyncStart() const { return periodList(); }
    QComboBox* ddlOpt() const { return conflictList(); }
    QLabel* lblSource() const { return applicationLabel(); }
    QLabel* lblSyncStart() const { return periodLabel(); }
    QLabel* lblOpt() const { return conflictLabel(); }
};
