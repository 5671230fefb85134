#pragma once
// What a file worker tells and asks the one that runs it. Every operation is
// optional: answers() says which ones a delegate has, and the worker calls
// only those. All calls arrive on the worker's thread.
#include "WSItemFile.h"

#include <QString>
#include <QVariantMap>

class OBLError;

class BREDelegate
{
public:
    enum class Method { Progress, ReportProgress, IsContinuedWithError, ItemChanged };
    // Codes of isContinuedWithError.
    static constexpr qint64 errorNotEnoughSpace = 4;
    static constexpr qint64 errorExternalStorageInvalid = 5;
    // Change type of itemChanged: the file is already on the phone.
    static constexpr qint64 changeTypeExists = 1;

    virtual ~BREDelegate();
    virtual bool answers(Method method) const;

    // Percentage 0 to 100.
    virtual void progress(const QString& jobId, qint64 progress);
    // discription: "source", "dest", "name" (ending at the first missing
    // one). isAll: YES while the file is being counted, NO once its copy is
    // done (error null on success).
    virtual void reportProgress(const QString& jobId, const WSItemFilePtr& file, const QVariantMap& discription,
                                const OBLError* error, bool isAll);
    // YES to go on.
    virtual bool isContinuedWithError(const QString& jobId, qint64 error, const QVariantMap& discription);
    // itemAttrDic: {"path": phone path}. YES to overwrite the phone's file.
    virtual bool itemChanged(const QString& jobId, qint64 changeType, const QVariantMap& itemAttrDic);
};
