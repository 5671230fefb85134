#pragma once
// The frame of one operation of the phone files page: a common bar with the
// operation's title around the files engine's own work (fileTaskThread),
// which drives the bar through setProcess.
#include "QVKeyedTask.h"

#include <memory>

class PCMTPFileManager;

class FileOp : public QVKeyedTask
{
public:
    // initWithDelegate:andTitle:; the engine is not kept alive by the task.
    FileOp(const std::shared_ptr<PCMTPFileManager>& delegate, const QString& title);

    std::shared_ptr<PCMTPFileManager> fileDelegate() const { return m_fileDelegate.lock(); }
    QString progressTitle() const { return m_progressTitle; }

    // fraction, 0.0 to 1.0; the title stays.
    void setProcess(double fraction);
    // The bar's Stop reaches the engine's own cancel.
    void cancelComplete() override;

protected:
    void main() override;

private:
    const std::weak_ptr<PCMTPFileManager> m_fileDelegate;
    const QString m_progressTitle;
};
