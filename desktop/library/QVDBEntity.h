#pragma once
// The record of a tEntity row of the dormant library database: a group of
// files with a poster file.
#include "QVDBFile.h"
#include <QList>

class QVDBEntity
{
public:
    // Through the shared manager; null (empty) when the identifying field is
    // empty or the manager has no file.
    QVDBFilePtr posterFile() const;
    QList<QVDBFilePtr> contents() const;

    QString uuid;
    QString name;
    quint64 type = 0;
    quint64 status = 0;
    QString posterFileUUID;
    quint64 count = 0;
};
