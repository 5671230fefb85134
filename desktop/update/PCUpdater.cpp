#include "PCUpdater.h"

#include "OBLBundle.h"
#include "OBLUserDefaults.h"
#include "PCAPPUpdateManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace {

bool copyTree(const QString& source, const QString& target)
{
    const QFileInfo info(source);
    if (!info.isDir())
        return QFile::copy(source, target); // keeps the permissions: the program stays executable
    if (!QDir().mkpath(target))
        return false;
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (!copyTree(entry, QDir(target).filePath(it.fileName())))
            return false;
    }
    return true;
}

QByteArray xmlPropertyList(const QVariantMap& values)
{
    const std::unique_ptr<void, void (*)(plist_t)> root(plist_new_dict(), &plist_free);
    for (auto it = values.begin(); it != values.end(); ++it)
        plist_dict_set_item(root.get(), it.key().toUtf8().constData(),
                            plist_new_string(it.value().toString().toUtf8().constData()));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    QByteArray bytes(xml, static_cast<qsizetype>(length));
    std::free(xml); // libplist hands out malloc'd text
    return bytes;
}

} // namespace

QString PCUpdater::updaterName()
{
    return QStringLiteral("Software Update.app");
}

QString PCUpdater::applicationSupportPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QFileInfo(path).isDir())
        QDir().mkpath(path);
    return path;
}

QString PCUpdater::updaterSourcePath()
{
    const QString configured = OBLUserDefaults::objectForKey(updaterPathKey).toString();
    if (!configured.isEmpty())
        return configured;
    return QDir(OBLBundle::mainBundle().bundlePath()).filePath(updaterName());
}

void PCUpdater::copyUpdater()
{
    const QString source = updaterSourcePath();
    if (!QFileInfo::exists(source))
        return;
    const QString target = QDir(applicationSupportPath()).filePath(updaterName());
    const QFileInfo existing(target);
    if (existing.isDir())
        QDir(target).removeRecursively();
    else if (existing.exists() || existing.isSymLink())
        QFile::remove(target);
    copyTree(source, target);
}

QVariantMap PCUpdater::updateConfiguration()
{
    const QVariantMap info = OBLBundle::mainBundle().infoDictionary();
    QVariantMap configuration;
    const auto put = [&](const char* key, const QVariant& value) {
        if (value.isValid() && !value.toString().isEmpty())
            configuration.insert(QString::fromLatin1(key), value.toString());
    };
    put("APP_NAME", info.value(QStringLiteral("CFBundleName")));
    put("APP_VERSION", info.value(QStringLiteral("CFBundleVersion")));
    put("APP_PATH", OBLBundle::mainBundle().bundlePath());
    put("APP_SERVER", PCAPPUpdateManager::updateAddress());
    put("APP_IDENTIFIER", info.value(QStringLiteral("CFBundleIdentifier")));
    put("APP_UPDATEFLAG", info.value(QStringLiteral("OBLivingUpdateFlag")));
    return configuration;
}

bool PCUpdater::launchUpdater()
{
    const QDir support(applicationSupportPath());
    const QString configurationPath = support.filePath(QStringLiteral("Update.conf"));
    QSaveFile file(configurationPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(xmlPropertyList(updateConfiguration()));
        file.commit();
    }
    const QFileInfo updater(support.filePath(updaterName()));
    if (!updater.isFile() || !updater.isExecutable())
        return false;
    return QProcess::startDetached(updater.absoluteFilePath(), {configurationPath});
}
