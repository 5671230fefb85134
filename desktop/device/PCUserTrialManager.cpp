#include "PCUserTrialManager.h"

#include "APKInterface.h"
#include "DCDevice.h"
#include "OBLClock.h"
#include "OBLError.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCLogManager.h"
#include "PCSyncDevice.h"
#include "PCUTError.h"
#include "PCUploadWindowDelegate.h"
#include "QVSFTPUpload.h"
#include "SymptomTransfer.h"
#include "WSZeltoCheckIn.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <zip.h>

#include <exception>

namespace {

constexpr quint32 kCheckInTimeoutSeconds = 120;
constexpr qint64 kJournalLineLimit = 100000;
const char kArchiveName[] = "ut_user_trial_feedback.zip";

QString nullText(const QString& value)
{
    return value.isNull() ? QStringLiteral("(null)") : value;
}

// Writes whole (not atomically), as the report files always were; the result
// tells whether every byte reached the file.
bool writeReportFile(const QString& name, const QString& text, QString& error)
{
    QFile file(PCUserTrialManager::userTrialDirectory() + QLatin1Char('/') + name);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        error = file.errorString();
        return false;
    }
    return true;
}

void writeLogged(const char* name, const QString& text)
{
    PCLogControl::outputLog("UserTrial write %s enter", name);
    QString error;
    if (!writeReportFile(QString::fromLatin1(name), text, error))
        PCLogControl::outputLog("UserTrial write %s fail:%s", name, qUtf8Printable(error));
    PCLogControl::outputLog("UserTrial write %s exit", name);
}

std::shared_ptr<DCDevice> connectedDeviceObject(PCSyncDevicePtr* phone = nullptr)
{
    const PCSyncDevicePtr connected = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (phone)
        *phone = connected;
    if (!connected)
        return nullptr;
    return std::dynamic_pointer_cast<DCDevice>(connected->device());
}

// Adds the working folder's entries, relative to it; the files are read
// from disk while the archive is written, never all at once.
bool addFolderToZip(zip_t* archive, const QString& folder)
{
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    const QDir base(folder);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        const QByteArray name = base.relativeFilePath(entry.filePath()).toUtf8();
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                return false;
            continue;
        }
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(entry.filePath()).constData(), 0, -1);
        if (!source)
            return false;
        if (zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            return false;
        }
    }
    return true;
}

} // namespace

PCUserTrialManager& PCUserTrialManager::sharedPCUserTrialManager()
{
    static PCUserTrialManager instance;
    return instance;
}

PCUserTrialManager::~PCUserTrialManager()
{
    joinReport();
}

QString PCUserTrialManager::userTrialDirectory()
{
    return PCLogManager::userTrialDirectory();
}

QString PCUserTrialManager::archivePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QLatin1Char('/') +
           QLatin1String(kArchiveName);
}

void PCUserTrialManager::createUserTrialDir()
{
    PCLogControl::outputLog("UserTrial create user trial dir enter");
    const QString folder = userTrialDirectory();
    if (QFileInfo::exists(folder))
        QDir(folder).removeRecursively();
    if (QFileInfo::exists(archivePath()))
        QFile::remove(archivePath());
    if (!QDir().mkpath(folder))
        PCLogControl::outputLog("UserTrial create user trial dir failed");
    PCLogControl::outputLog("UserTrial create user trial dir exit");
}

void PCUserTrialManager::uploadLogFiles(const QVariantMap& report)
{
    joinReport();
    std::lock_guard guard(m_threadLock);
    m_reportThread = std::thread([this, report] { runUploadLogFiles(report); });
}

void PCUserTrialManager::joinReport()
{
    std::lock_guard guard(m_threadLock);
    if (m_reportThread.joinable())
        m_reportThread.join();
}

void PCUserTrialManager::runUploadLogFiles(const QVariantMap& report)
{
    PCLogControl::outputLog("runUploadLogFiles thread enter");
    OBLClock::current()->sleepFor(std::chrono::seconds(1));
    try {
        PCUTError::sharedPCUTError().reset();
        updateProgress(0);
        PCLogManager::sharedPCLogManager().setProgressDelegate(this);
        writeUserMessageFile(report);
        writeFeedBackFile();
        writeUserTrialFeedBackFile();
        if (PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
            PCLogManager::sharedPCLogManager().deviceSync();
        PCLogManager::sharedPCLogManager().pcSync(kJournalLineLimit);
        zipArchiveUserTrialFiles();
        uploadUserTrialArchive();
        if (QFileInfo::exists(userTrialDirectory()))
            QDir(userTrialDirectory()).removeRecursively();
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("runUploadLogFiles Exception:%s", exception.what());
    }
    PCLogManager::sharedPCLogManager().setProgressDelegate(nullptr);
    PCUploadWindowDelegate* delegate = m_uploadWindowDelegate.load();
    if (delegate)
        delegate->closeUploadLogFilesWindow();
    PCLogControl::outputLog("runUploadLogFiles thread exit");
    const PCUTError& uploadError = PCUTError::sharedPCUTError();
    if (delegate && uploadError.hasError())
        delegate->loadUTUploadFailedMessageBox(uploadError.errorCode(), uploadError.errorMessage());
}

void PCUserTrialManager::writeUserMessageFile(const QVariantMap& report)
{
    const int symptom = report.value(QStringLiteral("symptomType"), -1).toInt();
    const QString text = QStringLiteral("=== Time Stamp ===\r\n") + report.value(QStringLiteral("symptomDate")).toString() +
                         QStringLiteral("\r\n\r\n") + QStringLiteral("=== Category ===\r\n") + QStringLiteral("Orbilo") +
                         QStringLiteral("\r\n\r\n") + QStringLiteral("=== Symptom Type ===\r\n") +
                         nullText(SymptomTransfer::typeTransferEn(symptom)) + QStringLiteral("\r\n\r\n") +
                         QStringLiteral("=== Occurrence rate ===\r\n") + QStringLiteral("\r\n") +
                         QStringLiteral("=== Reproduce Step ===\r\n") +
                         report.value(QStringLiteral("symptomIssue")).toString() + QStringLiteral("\r\n\r\n") +
                         QStringLiteral("=== Message ===\r\n") + QStringLiteral("\r\n");
    writeLogged("user_message.txt", text);
    addProgress(1);
}

void PCUserTrialManager::writeFeedBackFile()
{
    PCLogControl::outputLog("UserTrial write feedback.txt enter");
    PCSyncDevicePtr phone;
    const auto device = connectedDeviceObject(&phone);
    std::shared_ptr<WSZeltoCheckIn> checkIn;
    if (!device) {
        PCLogControl::outputLog("UserTrial device not available");
    } else {
        OBLError error;
        checkIn = APKInterface::diverseServiceGetZeltoCheckInData(*device, kCheckInTimeoutSeconds, &error);
        if (error.code() != 0 || !checkIn) {
            PCLogControl::outputLog("UserTrial GetZeltoCheckInData error:%s", qUtf8Printable(error.localizedDescription()));
            checkIn.reset();
        }
    }
    const auto value = [&checkIn](QString (WSZeltoCheckIn::*field)() const) {
        return nullText(checkIn ? (checkIn.get()->*field)() : QString());
    };
    const QString text =
        QStringLiteral("=== Device Information ===\r\n") +
        QStringLiteral("DeviceInformation_ModelNO: %1\r\n").arg(nullText(phone ? phone->deviceName() : QString())) +
        QStringLiteral("DeviceInformation_IMEI: %1\r\n").arg(value(&WSZeltoCheckIn::IMEI)) +
        QStringLiteral("DeviceInformation_CEVersion: %1\r\n").arg(value(&WSZeltoCheckIn::CEVersion)) +
        QStringLiteral("DeviceInformation_RadioVersion: %1\r\n").arg(value(&WSZeltoCheckIn::RadioVersion)) +
        QStringLiteral("NetworkInformation_NetworkEnvironment: %1\r\n").arg(value(&WSZeltoCheckIn::NetworkEnvironment)) +
        QStringLiteral("Operator_Name: %1\r\n").arg(value(&WSZeltoCheckIn::OperatorName)) +
        QStringLiteral("DeviceInformation_SN: %1\r\n").arg(nullText(phone ? phone->deviceUUID() : QString())) +
        QStringLiteral("Device_Language: %1\r\n").arg(value(&WSZeltoCheckIn::DeviceLanguage)) +
        QStringLiteral("\r\n=== Radio Information ===\r\n") +
        QStringLiteral("\r\n=== Account and Sync Information ===\r\n") + QStringLiteral("Account name: \r\n") +
        QStringLiteral("Account type: \r\n") + QStringLiteral("\r\n=== Install AP List ===\r\n");
    QString error;
    if (!writeReportFile(QStringLiteral("feedback.txt"), text, error))
        PCLogControl::outputLog("UserTrial write feedback.txt fail:%s", qUtf8Printable(error));
    PCLogControl::outputLog("UserTrial write feedback.txt exit");
    addProgress(1);
}

void PCUserTrialManager::writeUserTrialFeedBackFile()
{
    writeLogged("ut_user_trial_feedback.txt", QStringLiteral("#Zelto User_Trial_Feedback_5.1.0.9\r\n"
                                                             "#Sun Apr 14 20:54:10 AEST 2013\r\n"
                                                             "partial_log=false\r\n"));
    addProgress(1);
}

bool PCUserTrialManager::zipArchiveUserTrialFiles()
{
    PCLogControl::outputLog("UserTrial archiveFile enter");
    const QString folder = userTrialDirectory();
    const QString temporary = archivePath() + QStringLiteral(".part");
    QFile::remove(temporary);
    int openError = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    bool zipped = false;
    if (archive) {
        if (addFolderToZip(archive, folder) && zip_close(archive) == 0)
            zipped = true;
        else
            zip_discard(archive);
    }
    if (zipped) {
        QFile::remove(archivePath());
        zipped = QFile::rename(temporary, archivePath());
    }
    if (!zipped) {
        QFile::remove(temporary);
        PCLogControl::outputLog("UserTrial can't zip file:%s", qUtf8Printable(folder));
    }
    PCLogControl::outputLog("UserTrial archiveFile exit");
    addProgress(3);
    return zipped;
}

QString PCUserTrialManager::deviceSN() const
{
    PCSyncDevicePtr phone;
    if (!connectedDeviceObject(&phone) || !phone)
        return {};
    return phone->deviceUUID();
}

bool PCUserTrialManager::uploadUserTrialArchive()
{
    PCLogControl::outputLog("UserTrial uploadUserTrialArchive enter");
    const QFileInfo archive(archivePath());
    if (!archive.exists() || archive.isDir()) {
        const QString message = QStringLiteral("UserTrial ut_user_trial_feedback.zip not existed");
        PCLogControl::outputLog("%s", qUtf8Printable(message));
        PCUTError::sharedPCUTError().setErrorCode(1, message);
        return false;
    }
    QVSFTPUpload upload;
    upload.setProgressDelegate(this);
    upload.uploadViaSFTP(archivePath(), deviceSN());
    PCLogControl::outputLog("UserTrial uploadUserTrialArchive exit");
    return true;
}

void PCUserTrialManager::addProgress(quint64 amount)
{
    const quint64 value = m_progress.fetch_add(amount) + amount;
    if (PCUploadWindowDelegate* delegate = m_uploadWindowDelegate.load())
        delegate->uploadLogFilesProgress(value);
}

void PCUserTrialManager::updateProgress(quint64 value)
{
    m_progress.store(value);
    if (PCUploadWindowDelegate* delegate = m_uploadWindowDelegate.load())
        delegate->uploadLogFilesProgress(value);
}
