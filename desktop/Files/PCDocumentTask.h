#pragma once
// Adding (operation 0) or removing (operation 1) document folders of the
// connected phone, on the application task queue. It shares its operation
// type with imports (3), so the queue's import rules apply to it.
#include "QVOBLTask.h"

#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>

class DocumentOpDelegate;
class PCLibraryFolder;

class PCDocumentTask : public QVOBLTask
{
public:
    enum DocumentOp : int { ImportFolders = 0, RemoveFolders = 1 };

    PCDocumentTask() : QVOBLTask(TaskTypeImport) {}
    // The delegate is not kept alive by the task. A removal names its folders
    // by path, taken from the list when it was queued: the list may have
    // changed by the time the task runs.
    PCDocumentTask(std::weak_ptr<DocumentOpDelegate> delegate, int documentOp,
                   QList<std::shared_ptr<PCLibraryFolder>> libraryFolder, QStringList selectedFolders);

    int documentOp() const { return m_documentOp; }
    const QList<std::shared_ptr<PCLibraryFolder>>& libraryFolder() const { return m_libraryFolder; }
    const QStringList& selectedFolders() const { return m_selectedFolders; }

    // "CurrentIndex", "TotalCount" and "title": the fraction and the title on
    // the task's bar.
    void setProcess(const QVariantMap& progress);
    // The bar's Stop; nothing of the running work reads it.
    void cancelComplete() override { m_isCancel.store(true); }
    bool isCancel() const { return m_isCancel.load() || isCancelled(); }

protected:
    void main() override;

private:
    std::weak_ptr<DocumentOpDelegate> m_delegate;
    int m_documentOp = ImportFolders;
    QList<std::shared_ptr<PCLibraryFolder>> m_libraryFolder;
    QStringList m_selectedFolders;
    std::atomic<bool> m_isCancel{false};
};
