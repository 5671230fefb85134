#pragma once
// What the ripper and the encoders ask of the task that drives them. They
// call it on their own thread.
#include "PCCDSectorRange.h"

#include <QList>
#include <QString>

class PCCDRipper;

class PCTaskMethods
{
public:
    virtual ~PCTaskMethods() = default;

    virtual void setStarted(bool started) = 0;
    virtual void updateProgress(float percent) = 0;
    virtual bool shouldStop() const = 0;
    virtual void setStopped(bool stopped) = 0;
    virtual void setCompleted(bool completed) = 0;
    // The work ended on an error: the reason, for the log and the report.
    virtual void setFailed(const QString& reason) = 0;

    // The ripper's job and its hand-over.
    virtual QList<PCCDSectorRange> sectors() const { return {}; }
    virtual QString deviceName() const { return {}; }
    virtual void ripperReady(PCCDRipper&) {}
};
