#pragma once
// The pause counter of library tasks and folder monitors: every pause request
// adds one, every resume takes one away, and the work runs only while the
// counter is at or below zero (resumes may outnumber pauses).
#include <QtGlobal>

#include <mutex>

class PCProCon
{
public:
    // Each returns the new value.
    qint64 produce();
    qint64 consume();
    void clear();
    qint64 remained() const;
    bool isEmpty() const;

private:
    mutable std::mutex m_mutex;
    qint64 m_stopCounter = 0;
};
