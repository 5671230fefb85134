#include "QVSFTPUpload.h"

#include "DCCommonUtility.h"
#include "PCLogControl.h"
#include "PCProgressDelegate.h"
#include "PCUTError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <libssh2_sftp.h>

#include <algorithm>

namespace {

const char kRootFolder[] = "RamDump_AND_DUT";
const char kFeedbackFolder[] = "UTFeedback";
const char kPlaceholderSerial[] = "SN0987654321";
constexpr int kFolderMode = 0744;
constexpr unsigned long kOpenFlags = LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC; // 26

struct UploadConfiguration
{
    QString url;
    QString knownHosts;
    QVSFTPSession::Credential credential;
};

// Read only when neither group nor others may read or write it: it holds the
// account.
std::optional<UploadConfiguration> readConfiguration(QString& error)
{
    const QString path = QVSFTPUpload::configurationPath();
    const QFileInfo info(path);
    if (!info.isFile()) {
        error = QStringLiteral("%1 is missing").arg(path);
        return std::nullopt;
    }
    const auto openToOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.permissions() & openToOthers) {
        error = QStringLiteral("%1 may be read by others than its owner").arg(path);
        return std::nullopt;
    }
    QSettings settings(path, QSettings::IniFormat);
    UploadConfiguration configuration;
    configuration.url = settings.value(QStringLiteral("url")).toString();
    configuration.knownHosts = settings.value(QStringLiteral("knownHosts")).toString();
    configuration.credential.user = settings.value(QStringLiteral("user")).toString();
    configuration.credential.password = settings.value(QStringLiteral("password")).toString();
    configuration.credential.privateKeyFile = settings.value(QStringLiteral("keyFile")).toString();
    if (configuration.url.isEmpty() || configuration.credential.user.isEmpty() || configuration.knownHosts.isEmpty()) {
        error = QStringLiteral("%1 lacks url, user or knownHosts").arg(path);
        return std::nullopt;
    }
    return configuration;
}

} // namespace

QString QVSFTPUpload::configurationPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Orbilo/ReportUpload.conf");
}

void QVSFTPUpload::uploadViaSFTP(const QString& filePath, const QString& deviceSN)
{
    m_filePath = filePath;
    m_deviceSN = deviceSN;
    QString error;
    const auto configuration = readConfiguration(error);
    if (!configuration) {
        recordException(error);
        return;
    }
    m_credential = configuration->credential;
    QVSFTPSession session(configuration->url, configuration->knownHosts, *this);
    session.start();
    m_credential = {};
}

QString QVSFTPUpload::firstLevelDirectory()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd"));
}

QString QVSFTPUpload::secondLevelDirectory(const QString& deviceSN)
{
    const QString serial = deviceSN.isEmpty() ? QString::fromLatin1(kPlaceholderSerial) : deviceSN;
    return QStringLiteral("ut_%1_%2_%3")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")),
             DCCommonUtility::createUUID(), serial);
}

void QVSFTPUpload::createDirectory(QVSFTPSession& session, const QString& directory)
{
    PCLogControl::outputLog("UserTrial create directory:%s", qUtf8Printable(directory));
    if (!session.createDirectory(directory, kFolderMode, true))
        PCLogControl::outputLog("UserTrial create directory:%s failed", qUtf8Printable(directory));
    if (m_progressDelegate)
        m_progressDelegate->addProgress(2);
}

void QVSFTPUpload::pieceWritten(double fraction)
{
    if (!m_progressDelegate)
        return;
    const quint64 base = m_progressDelegate->progress();
    const float next = float(base) + float(100.0f - float(base)) * float(fraction);
    const quint64 value = std::min<quint64>(100, quint64(next));
    m_progressDelegate->updateProgress(value);
}

void QVSFTPUpload::sessionDidBecomeReady(QVSFTPSession& session)
{
    PCLogControl::outputLog("UserTrial QVSFTPUpload upload enter");
    QString folder = QString::fromLatin1(kRootFolder);
    createDirectory(session, folder);
    folder += QLatin1Char('/') + QLatin1String(kFeedbackFolder);
    createDirectory(session, folder);
    folder += QLatin1Char('/') + firstLevelDirectory();
    createDirectory(session, folder);
    folder += QLatin1Char('/') + secondLevelDirectory(m_deviceSN);
    createDirectory(session, folder);

    bool written = false;
    QFile archive(m_filePath);
    if (archive.open(QIODevice::ReadOnly)) {
        auto handle = session.openFile(folder + QLatin1Char('/') + QFileInfo(m_filePath).fileName(), kOpenFlags,
                                       kFolderMode);
        if (handle)
            written = handle->writeData(archive, [this](double fraction) { pieceWritten(fraction); });
    }
    if (!written) {
        const QString message = QStringLiteral("UserTrial QVSFTPUpload upload failed");
        PCUTError::sharedPCUTError().setErrorCode(1, message);
        PCLogControl::outputLog("%s", qUtf8Printable(message));
    }
    PCLogControl::outputLog("UserTrial QVSFTPUpload upload exit");
}

void QVSFTPUpload::sessionDidFail(QVSFTPSession&, const QString& description)
{
    recordException(description);
}

std::optional<QVSFTPSession::Credential> QVSFTPUpload::sessionDidRequestCredential(QVSFTPSession&)
{
    return m_credential;
}

void QVSFTPUpload::sessionDidCancelCredentialRequest(QVSFTPSession&)
{
    PCLogControl::outputLog("didCancelAuthenticationChallenge");
}

void QVSFTPUpload::recordException(const QString& description)
{
    const QString message = QStringLiteral("UserTrial QVSFTPUpload upload exception:%1").arg(description);
    PCUTError::sharedPCUTError().setErrorCode(1, message);
    PCLogControl::outputLog("%s", qUtf8Printable(message));
}
