#pragma once
// The report archive over FTP with TLS (explicit, required for the whole
// session) into the same remote layout as the SFTP upload. Nothing in the
// application calls it. The server and account come from the same owner-only
// configuration file as the SFTP upload (keys ftpUrl, ftpUser, ftpPassword);
// the program carries none of its own.
#include <QString>

class PCProgressDelegate;

class PCFTPUpload
{
public:
    PCFTPUpload() = default;

    // Failures are recorded in the shared upload error (code 1).
    void upload(const QString& filePath, const QString& deviceSN);

    PCProgressDelegate* progressDelegate() const { return m_progressDelegate; }
    void setProgressDelegate(PCProgressDelegate* delegate) { m_progressDelegate = delegate; }

private:
    PCProgressDelegate* m_progressDelegate = nullptr;
};
