#pragma once
// What the report run asks of the window that shows its progress; called
// from the report thread (the receiver moves to the main thread itself).
#include <QString>
#include <QtGlobal>

class PCUploadWindowDelegate
{
public:
    virtual ~PCUploadWindowDelegate() = default;
    virtual void uploadLogFilesProgress(quint64 progress) = 0;
    virtual void closeUploadLogFilesWindow() = 0;
    virtual void loadUTUploadFailedMessageBox(int code, const QString& message) = 0;
};
