#pragma once
// A thin SFTP session over libssh2, synchronous on the calling thread: open
// connects, checks the server's host key against a known-hosts file (an
// unknown or changed key fails: nothing is accepted blindly), asks its
// receiver for credentials, authenticates and starts SFTP; then folders are
// made and files written through handles.
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

class QVSFTPSession
{
public:
    struct Credential
    {
        QString user;
        QString password;
        // A private key file; used instead of the password when set.
        QString privateKeyFile;
    };

    class Receiver
    {
    public:
        virtual ~Receiver() = default;
        virtual void sessionDidBecomeReady(QVSFTPSession& session) = 0;
        virtual void sessionDidFail(QVSFTPSession& session, const QString& description) = 0;
        // Null: the request is cancelled.
        virtual std::optional<Credential> sessionDidRequestCredential(QVSFTPSession& session) = 0;
        virtual void sessionDidCancelCredentialRequest(QVSFTPSession& session) = 0;
    };

    class FileHandle;

    // url: "ssh://host[:port]".
    QVSFTPSession(QString url, QString knownHostsFile, Receiver& receiver);
    ~QVSFTPSession();
    QVSFTPSession(const QVSFTPSession&) = delete;
    QVSFTPSession& operator=(const QVSFTPSession&) = delete;

    // Connects and reports to the receiver; returns when the receiver's ready
    // handler has returned or the session failed.
    void start();

    bool createDirectory(const QString& path, int mode, bool withIntermediateDirectories);
    std::unique_ptr<FileHandle> openFile(const QString& path, unsigned long flags, int mode);
    QString lastErrorText() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

class QVSFTPSession::FileHandle
{
public:
    ~FileHandle();
    // Sends the whole source in pieces, never all in memory, reporting after
    // each piece the fraction sent so far (0 to 1). False on any failure.
    bool writeData(QIODevice& source, const std::function<void(double)>& pieceWritten);

private:
    friend class QVSFTPSession;
    FileHandle() = default;
    struct Private;
    std::unique_ptr<Private> d;
};
