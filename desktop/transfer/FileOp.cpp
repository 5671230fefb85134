#include "FileOp.h"

#include "PCMTPFileManager.h"
#include "QVBaseProcBarViewController.h"
#include "QVProgressStrip.h"

FileOp::FileOp(const std::shared_ptr<PCMTPFileManager>& delegate, const QString& title)
    : QVKeyedTask(TaskTypeBrowserAction), m_fileDelegate(delegate), m_progressTitle(title)
{
}

void FileOp::main()
{
    waitForKey();
    const auto bar = QVProgressStrip::shared()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, 1, uuid());
    setProcBarVC(bar);
    if (bar)
        bar->start(m_progressTitle);
    if (const auto delegate = fileDelegate())
        delegate->fileTaskThread(*this);
    // The pages hear of the end from the bar, maybe before this returns.
    setWorkEnded();
    if (bar)
        bar->finishProgress();
    setProcBarVC(nullptr);
}

void FileOp::setProcess(double fraction)
{
    if (const auto bar = procBarVC())
        bar->progressing(fraction, QString());
}

void FileOp::cancelComplete()
{
    if (const auto delegate = fileDelegate())
        delegate->fileOpCancel();
}
