#pragma once
// What a document task asks of the document settings page, on the task
// queue's thread.
#include <QList>
#include <QStringList>

#include <memory>

class PCDocumentTask;
class PCLibraryFolder;

class DocumentOpDelegate
{
public:
    virtual ~DocumentOpDelegate() = default;
    virtual void importDocumentThread(PCDocumentTask& task,
                                      const QList<std::shared_ptr<PCLibraryFolder>>& libraryFolder) = 0;
    // The folders as they were listed when the removal was queued.
    virtual void removeDocumentThread(PCDocumentTask& task, const QStringList& folders) = 0;
    virtual void stopProgress() = 0;
};
