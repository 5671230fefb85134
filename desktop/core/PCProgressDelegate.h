#pragma once
// Counts a problem report's progress in points of 100; the log gathering and
// the upload advance it from the report thread.
#include <QtGlobal>

class PCProgressDelegate
{
public:
    virtual ~PCProgressDelegate() = default;
    virtual void addProgress(quint64 amount) = 0;
    virtual void updateProgress(quint64 value) = 0;
    virtual quint64 progress() const = 0;
};
