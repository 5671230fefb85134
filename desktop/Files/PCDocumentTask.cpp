#include "PCDocumentTask.h"

#include "DocumentOpDelegate.h"
#include "OBLLocalization.h"
#include "PCLibraryFolder.h"
#include "QVBaseProcBarViewController.h"
#include "QVProgressStrip.h"

PCDocumentTask::PCDocumentTask(std::weak_ptr<DocumentOpDelegate> delegate, int documentOp,
                               QList<std::shared_ptr<PCLibraryFolder>> libraryFolder, QStringList selectedFolders)
    : QVOBLTask(TaskTypeImport), m_delegate(std::move(delegate)), m_documentOp(documentOp),
      m_libraryFolder(std::move(libraryFolder)), m_selectedFolders(std::move(selectedFolders))
{
}

void PCDocumentTask::main()
{
    m_isCancel.store(false);
    const auto bar = QVProgressStrip::shared()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, 1, uuid());
    setProcBarVC(bar);
    const auto delegate = m_delegate.lock();
    if (m_documentOp == RemoveFolders) {
        if (bar)
            bar->start(OBLLocalization::localizedString(QStringLiteral("Removing_Media")));
        if (delegate)
            delegate->removeDocumentThread(*this, m_selectedFolders);
    } else if (m_documentOp == ImportFolders) {
        if (bar)
            bar->start(OBLLocalization::localizedString(QStringLiteral("Splash_InitContent")));
        if (delegate)
            delegate->importDocumentThread(*this, m_libraryFolder);
    } else if (bar) {
        bar->start(QString());
    }
    if (bar)
        bar->finishProgress();
    setProcBarVC(nullptr);
}

void PCDocumentTask::setProcess(const QVariantMap& progress)
{
    const auto bar = procBarVC();
    if (!bar)
        return;
    const double total = progress.value(QStringLiteral("TotalCount")).toDouble();
    const double current = progress.value(QStringLiteral("CurrentIndex")).toDouble();
    bar->progressing(total > 0 ? current / total : 0.0, progress.value(QStringLiteral("title")).toString());
}
