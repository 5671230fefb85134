#pragma once
// Follows the deletion of a phone album. Every call is made on the deleting
// thread before the operation returns; userData comes back untouched.
#include "OBLError.h"

#include <QString>
#include <QVariant>

class AlbumDeletingDelegate
{
public:
    virtual ~AlbumDeletingDelegate() = default;

    virtual void albumDeletingDidStart(const QString& album, const QVariant& userData) = 0;
    // Before each file; false cancels.
    virtual bool deleting(const QString& devicePath, const QString& from, qint64 current, qint64 total,
                          const QVariant& userData) = 0;
    virtual void deleted(const QString& devicePath, const QString& from, qint64 current, qint64 total,
                         const OBLError& error, const QVariant& userData) = 0;
    virtual void albumDeletingFinished(const QString& album, const OBLError& error, const QVariant& userData) = 0;
};
