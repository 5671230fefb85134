#pragma once
// The download step: the package the last check-in offered, fetched into
// the working folder with resume from its ".temp", recorded in
// "deviceFiles.plist" (stored key text → [file name, image id]) for the
// flash step. libcurl, certificates verified, synchronous on the step's
// thread; HTTP 471/472 run a new check-in and start again from the step's
// loop (never from inside the transfer's callbacks). A transfer is done only
// at the offer's size and digest (FOTADownloadReply); anything less is a
// failure, kept to resume when it was cut short.
#include "BaseManager.h"
#include "FOTADownloadReply.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class FOTADownloadDelegate;
struct DownloadRequest;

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
    // The largest whole size that text may stand for, below its last shown
    // digit one higher ("1,234.5 MB" → less than 1,234.6 MB); -1 without a
    // number.
    static qint64 promptSizeCeiling(const QString& promptSize);
    void setStatus(int status, const QString& forDevice);

    // The record: registry key → QVariantList{file name, image id}.
    QVariantMap downloadFiles() const;

    FOTADownloadDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(FOTADownloadDelegate* delegate) { m_delegate.store(delegate); }

    // Bytes counted for the current transfer and bytes expected.
    qint64 hasDownloadedSize() const;
    qint64 totalSize() const;

    // What the step reads and tells outside itself: by default the
    // registry's statuses, the report manager and the working folder's
    // volume. Tests replace them (an empty member keeps the default).
    struct Neighbours
    {
        std::function<int(const QString& key)> status;
        std::function<void(int status, const QString& key)> setStatus;
        std::function<void(const QString& key, bool upgrade, const QString& status, int tag)> report;
        std::function<qint64(const QString& folder)> availableBytes;
    };
    void setNeighbours(Neighbours neighbours);

    // The transfer's callbacks (the step's thread). The head answers false
    // when the transfer must end there (4xx, 471/472, a partial answer for
    // another range than the one asked for, a reply of no known size or of
    // another size than the offer's); else it sets the plan: how many body
    // bytes the reply says it brings and may bring, and how many bytes of
    // the partial file stay before them.
    using ReplyHead = FOTADownloadReply::Head;
    bool onReplyHead(const std::shared_ptr<DownloadRequest>& request, const QString& key, const ReplyHead& head,
                     const QString& partial, FOTADownloadReply::Plan* plan);
    void onBytesReceived(const QString& key, qint64 bytes, int& lastPercent);
    // Unregisters the request and makes its transfer end.
    void releaseRequest(const std::shared_ptr<DownloadRequest>& request);

private:
    void reportProgress(int percent, const QString& key);
    void finishTransfer(const std::shared_ptr<DownloadRequest>& request, const QString& key, const QString& partial,
                        const QString& destination, bool upgrade);
    void failTransfer(const std::shared_ptr<DownloadRequest>& request, const QString& key, bool upgrade, int tag);

    struct Private;
    std::unique_ptr<Private> d;
    std::atomic<FOTADownloadDelegate*> m_delegate{nullptr};
};
