#pragma once
// Uploads a report archive over SFTP into RamDump_AND_DUT/UTFeedback/<day>/
// ut_<time>_<UUID>_<serial>/, advancing the report's progress, and records
// any failure (code 1) in the shared upload error.
//
// The server, the account and the known-hosts file come from
// Orbilo/ReportUpload.conf in the XDG config folder, read only when only its
// owner may read it; nothing of the account is built into the program, and
// the file is no part of the user defaults, so no report carries it. Keys:
// url (ssh://host[:port]), user, password or keyFile, knownHosts.
#include "QVSFTPSession.h"

#include <QString>

class PCProgressDelegate;

class QVSFTPUpload : public QVSFTPSession::Receiver
{
public:
    QVSFTPUpload() = default;

    static QString configurationPath();

    // Returns when the upload has finished or failed.
    void uploadViaSFTP(const QString& filePath, const QString& deviceSN);

    // "yyyyMMdd" of now, local time.
    static QString firstLevelDirectory();
    // "ut_<yyyyMMddHHmmss>_<UUID>_<serial>"; an empty serial is "SN0987654321".
    static QString secondLevelDirectory(const QString& deviceSN);
    void createDirectory(QVSFTPSession& session, const QString& directory);
    // The progress after a piece: P + (100 - P) * fraction, in single
    // precision, cut to a whole number, at most 100.
    void pieceWritten(double fraction);

    PCProgressDelegate* progressDelegate() const { return m_progressDelegate; }
    void setProgressDelegate(PCProgressDelegate* delegate) { m_progressDelegate = delegate; }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    QString deviceSN() const { return m_deviceSN; }
    void setDeviceSN(const QString& serial) { m_deviceSN = serial; }

    void sessionDidBecomeReady(QVSFTPSession& session) override;
    void sessionDidFail(QVSFTPSession& session, const QString& description) override;
    std::optional<QVSFTPSession::Credential> sessionDidRequestCredential(QVSFTPSession& session) override;
    void sessionDidCancelCredentialRequest(QVSFTPSession& session) override;

private:
    void recordException(const QString& description);

    PCProgressDelegate* m_progressDelegate = nullptr;
    QString m_filePath;
    QString m_deviceSN;
    QVSFTPSession::Credential m_credential;
};
