#include "OBLBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

const QString infoFileName = QStringLiteral("Info.json");

QVariantMap readInfoFile(const QString& folderPath)
{
    QFile file(QDir(folderPath).filePath(infoFileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

QString executableFolder()
{
    // /proc/self/exe names the program even before a QCoreApplication exists.
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(executable).absolutePath();
}

} // namespace

OBLBundle::OBLBundle(QString folderPath)
    : m_bundlePath(std::move(folderPath)), m_infoDictionary(readInfoFile(m_bundlePath))
{
}

const OBLBundle& OBLBundle::mainBundle()
{
    static const OBLBundle bundle(executableFolder());
    return bundle;
}
