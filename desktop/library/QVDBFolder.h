#pragma once
// The record of a tFolder row of the dormant library database.
#include <QDateTime>
#include <QString>

class QVDBFolder
{
public:
    QString uuid;
    QString name;
    quint64 type = 0;
    quint64 status = 0;
    QDateTime modifiedDate;
    bool isMonitorFolder = false;
    QString monitorFolderUUID;
    QString path;
};
