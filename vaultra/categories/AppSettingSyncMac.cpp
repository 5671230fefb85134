#include "AppSettingSyncMac.h"

#include "AppSettingInfo.h"
#include "BARArchiveFile.h"

#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <unzip.h>

#include <sys/stat.h>

const QString AppSettingSyncMac::packageManagerFile = QStringLiteral("@PM@");

namespace {

QString appArchiveName(qint64 nID)
{
    return QString::number(nID) + QStringLiteral(".xml");
}

std::optional<QByteArray> readUnpackedFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Entry names of a zip use '/'; anything that could leave the folder or
// write through a link is refused.
bool safeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)))
        return false;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

} // namespace

AppSettingSyncMac::AppSettingSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

AppSettingSyncMac::~AppSettingSyncMac() = default;

bool AppSettingSyncMac::isPackageName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._]+$"));
    return pattern.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool AppSettingSyncMac::unpackArchive(const QString& zipPath, const QString& folder)
{
    unzFile archive = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!archive)
        return false;
    const QString root = QDir::cleanPath(folder);
    bool good = QDir().mkpath(root);
    for (int step = good ? unzGoToFirstFile(archive) : UNZ_END_OF_LIST_OF_FILE; good && step == UNZ_OK;
         step = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        char rawName[4096];
        if (unzGetCurrentFileInfo64(archive, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK) {
            good = false;
            break;
        }
        const QString name = QString::fromUtf8(rawName);
        const quint32 unixMode = quint32(info.external_fa >> 16);
        if (!safeEntryName(name) || S_ISLNK(unixMode)) {
            PCLogControl::outputLog("AppSetting: an archive entry leaves its folder; the archive is refused");
            good = false;
            break;
        }
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + name);
        if (!target.startsWith(root + QLatin1Char('/'))) {
            good = false;
            break;
        }
        if (name.endsWith(QLatin1Char('/'))) {
            good = QDir().mkpath(target);
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).path()) || QFileInfo(target).isSymLink() || unzOpenCurrentFile(archive) != UNZ_OK) {
            good = false;
            break;
        }
        QSaveFile out(target);
        good = out.open(QIODevice::WriteOnly);
        char buffer[65536];
        int read = 0;
        while (good && (read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
            good = out.write(buffer, read) == read;
        if (read < 0)
            good = false;
        if (unzCloseCurrentFile(archive) != UNZ_OK)
            good = false;
        good = good && out.commit();
    }
    unzClose(archive);
    return good;
}

std::optional<SyncList> AppSettingSyncMac::getList()
{
    if (!getInfoDictionary())
        return std::nullopt;
    if (!isBackup())
        findFirstPM();
    return infoDictionary();
}

bool AppSettingSyncMac::findFirstPM()
{
    for (auto it = infoDictionary().cbegin(); it != infoDictionary().cend() && m_pmData.isEmpty(); ++it) {
        bool numeric = false;
        const qint64 nID = it.key().toLongLong(&numeric);
        if (numeric)
            get(nID);
    }
    return !m_pmData.isEmpty();
}

WSObjectPtr AppSettingSyncMac::get(qint64 nID)
{
    const QString packageName = getDictionary(nID).toString();
    if (packageName.isEmpty())
        return nullptr;
    if (!isPackageName(packageName)) {
        PCLogControl::outputLog("AppSetting: entry %lld names no package; skipped", nID);
        return nullptr;
    }
    const QString folder = getSyncPath();
    const std::optional<QByteArray> archive = BARArchiveFile::read(folder, appArchiveName(nID), cryptKey());
    if (!archive)
        return nullptr;
    auto entry = std::make_shared<AppSettingInfo>();
    entry->unZipedData = *archive;
    entry->packageName = packageName;
    entry->nID = qint32(nID);

    const QString zipPath = folder + QStringLiteral("/%1.zip").arg(nID);
    const QString unpackFolder = folder + QStringLiteral("/%1").arg(nID);
    bool unpacked = false;
    {
        QSaveFile zip(zipPath);
        unpacked = zip.open(QIODevice::WriteOnly) && zip.write(*archive) == archive->size() && zip.commit()
                   && unpackArchive(zipPath, unpackFolder);
    }
    std::shared_ptr<AppSettingInfo> result;
    if (unpacked) {
        if (const auto packageData = readUnpackedFile(unpackFolder + QLatin1Char('/') + packageName)) {
            entry->packageData = *packageData;
            if (const auto pm = readUnpackedFile(unpackFolder + QLatin1Char('/') + packageManagerFile)) {
                entry->pmData = *pm;
                if (m_pmData.isEmpty())
                    m_pmData = *pm;
            } else {
                entry->pmData = m_pmData;
            }
            result = entry;
        }
    }
    // The clear archive and what it held never stay behind.
    QDir(unpackFolder).removeRecursively();
    QFile::remove(zipPath);
    return wsUpcast(result);
}

int AppSettingSyncMac::add(const WSObjectPtr& item, const QVariant&)
{
    const auto entry = wsDowncast<AppSettingInfo>(item);
    if (!entry || entry->unZipedData.isEmpty())
        return -1;
    getTempSyncFile(entry->nID); // makes the work folder
    if (!BARArchiveFile::write(getTempSyncPath(), appArchiveName(entry->nID), entry->unZipedData, cryptKey()))
        return -1;
    setDictionary(entry->packageName, entry->nID);
    return 0;
}

int AppSettingSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

int AppSettingSyncMac::del(qint64 nID)
{
    BARArchiveFile::remove(getSyncPath(), appArchiveName(nID));
    delDictionary(nID);
    return 0;
}

bool AppSettingSyncMac::answers(Optional operation) const
{
    return operation == Optional::StartSync || BaseSyncMac::answers(operation);
}

void AppSettingSyncMac::startSync(bool)
{
    m_pmData.clear();
}
