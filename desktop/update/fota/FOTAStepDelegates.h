#pragma once
// What the step managers tell the step operation that runs them
// (FOTAOperation implements all three). Called on the step's thread; the
// operation waits for the user interface's answers itself.
#include <QString>

class FOTACheckinDelegate
{
public:
    virtual ~FOTACheckinDelegate() = default;
};

class FOTADownloadDelegate
{
public:
    virtual ~FOTADownloadDelegate() = default;
    virtual void updateDownloadProgress(int percent, const QString& key) = 0;
    virtual bool canGoOnWithError(const QString& key, int code) = 0;
};

class FOTAFlashDelegate
{
public:
    virtual ~FOTAFlashDelegate() = default;
    virtual void updateFlashProgress(int percent, const QString& key) = 0;
    virtual bool canGoOnWithoutOtherProcess(const QString& key) = 0;
    virtual bool canGoOnWithError(const QString& key, int code) = 0;
};
