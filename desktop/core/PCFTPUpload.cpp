#include "PCFTPUpload.h"

#include "PCLogControl.h"
#include "PCProgressDelegate.h"
#include "PCUTError.h"
#include "QVSFTPUpload.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>

namespace {

struct FtpTransfer
{
    QFile* archive = nullptr;
    PCFTPUpload* owner = nullptr;
    PCProgressDelegate* progress = nullptr;
};

size_t readArchivePiece(char* buffer, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<FtpTransfer*>(context);
    const qint64 got = transfer->archive->read(buffer, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

int reportSent(void* context, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    auto* transfer = static_cast<FtpTransfer*>(context);
    if (!transfer->progress || total <= 0)
        return 0;
    const quint64 base = transfer->progress->progress();
    const float fraction = float(sent) / float(total);
    const float next = float(base) + (100.0f - float(base)) * fraction;
    transfer->progress->updateProgress(std::min<quint64>(100, quint64(next)));
    return 0;
}

void recordFailure(const QString& description)
{
    const QString message = QStringLiteral("UserTrial PCFTPUpload upload failed:%1").arg(description);
    PCUTError::sharedPCUTError().setErrorCode(1, message);
    PCLogControl::outputLog("%s", qUtf8Printable(message));
}

} // namespace

void PCFTPUpload::upload(const QString& filePath, const QString& deviceSN)
{
    const QFileInfo configuration(QVSFTPUpload::configurationPath());
    const auto openToOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!configuration.isFile() || (configuration.permissions() & openToOthers)) {
        recordFailure(QStringLiteral("no owner-only configuration"));
        return;
    }
    QSettings settings(configuration.filePath(), QSettings::IniFormat);
    QUrl address(settings.value(QStringLiteral("ftpUrl")).toString());
    if (address.scheme() != QLatin1String("ftp") || address.host().isEmpty()) {
        recordFailure(QStringLiteral("no ftp:// address"));
        return;
    }
    QFile archive(filePath);
    if (!archive.open(QIODevice::ReadOnly)) {
        recordFailure(archive.errorString());
        return;
    }
    address.setPath(QStringLiteral("/RamDump_AND_DUT/UTFeedback/%1/%2/%3")
                        .arg(QVSFTPUpload::firstLevelDirectory(), QVSFTPUpload::secondLevelDirectory(deviceSN),
                             QFileInfo(filePath).fileName()));
    const QByteArray url = address.toEncoded();
    const QByteArray user = settings.value(QStringLiteral("ftpUser")).toString().toUtf8();
    const QByteArray password = settings.value(QStringLiteral("ftpPassword")).toString().toUtf8();

    FtpTransfer transfer{&archive, this, m_progressDelegate};
    CURL* curl = curl_easy_init();
    if (!curl) {
        recordFailure(QStringLiteral("no transfer handle"));
        return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // The account never crosses the network in the clear.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readArchivePiece);
    curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(archive.size()));
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportSent);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK)
        recordFailure(QString::fromUtf8(curl_easy_strerror(result)));
}
