#include "OBLBundle.h"

#include "OBLLayout.h"

#include <QDir>
#include <QFile>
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

} // namespace

OBLBundle::OBLBundle(QString folderPath)
    : m_bundlePath(std::move(folderPath)), m_infoDictionary(readInfoFile(m_bundlePath))
{
}

const OBLBundle& OBLBundle::mainBundle()
{
    static const OBLBundle bundle(OBLLayout::ofRunningProgram().bundleFolder());
    return bundle;
}
