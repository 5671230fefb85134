#pragma once
// The download step: the package the last check-in offered, fetched into
// the working folder with resume from its ".temp", recorded in
// "deviceFiles.plist" (stored key text → [file name, image id]) for the
// flash step. libcurl, certificates verified, synchronous on the step's
// thread; HTTP 471/472 run a new check-in and start again from the step's
// loop (never from inside the transfer's callbacks).
#include "BaseManager.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>

class FOTADownloadDelegate;

class DownloadManager : public BaseManager
{
public:
    DownloadManager();
    ~DownloadManager() override;

    bool process(const QString& key) override;
    // Marks the step cancelled and pauses the phone it works on.
    bool cancell() override;

    bool startDownloadRomForDevice(const QString& key, bool upgrade);
    bool getDataFromUrl(const QString& url, const QString& fileName, const QVariant& imageID, const QString& token,
                        const QString& forDevice);
    bool pauseDownloadRomForDevice(const QString& key);
    bool deleteDownloadRomForDevice(const QString& key, bool force);
    // Null without a record (or key).
    QString getDownloadPathForDevice(const QString& key);
    // Null when not secure or the time text is shorter than three characters.
    static QString getSecurityToken(bool secure, const QString& timeSec);
    // "promptSize" text ("1,234.5 MB") in bytes; -1 when it has no number.
    static qint64 promptSizeBytes(const QString& promptSize);
    void setStatus(int status, const QString& forDevice);

    // The record: registry key → QVariantList{file name, image id}.
    QVariantMap downloadFiles() const;

    FOTADownloadDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(FOTADownloadDelegate* delegate) { m_delegate.store(delegate); }

private:
    struct Private;
    std::unique_ptr<Private> d;
    std::atomic<FOTADownloadDelegate*> m_delegate{nullptr};
};
