#pragma once
// What the engine asks of the progress strip at the foot of the main
// window: a bar for its task, the common bar's Stop working again after a
// cancel the user refused, and a task's Stop. The strip is the kit's; it
// registers its answer as the program's library loads, so that the engine
// reaches the strip's singleton exactly as it did by name and never
// includes it. The bars themselves the engine drives through
// QVBaseProcBarViewController's thread-safe interface.
#include <QString>

#include <memory>

class QVBaseProcBarViewController;

class QVProgressStrip
{
public:
    // The strip's answer; null only in a program built without the kit.
    static QVProgressStrip* shared();
    static void setShared(QVProgressStrip* strip);

    // Any thread, never waiting for the main thread: the bar of that kind
    // (QVBaseProcBarViewController::Kind) and type, tagged with the key.
    virtual std::shared_ptr<QVBaseProcBarViewController> showProBarVC(int kind, int commonType,
                                                                      const QString& operationID) = 0;
    // The common bar's Stop, which disabled itself for a question, works again.
    virtual void enableStopButnWhenUserCancel() = 0;
    // Stops the bar's task (as the bar's own Stop does).
    virtual void stop(const std::shared_ptr<QVBaseProcBarViewController>& bar) = 0;

protected:
    QVProgressStrip() = default;
    ~QVProgressStrip() = default;
};
