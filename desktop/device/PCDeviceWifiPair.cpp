#include "PCDeviceWifiPair.h"

#include "Basilo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "PropertyListReader.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <plist/plist.h>

#include <memory>

namespace {

using PlistOwner = std::unique_ptr<void, void (*)(plist_t)>;

// The identifier -> [user name, password] pairs of the file; nothing when it
// cannot be read as a dictionary (a file on disk: the bounded reader reads it).
std::optional<QMap<QString, QStringList>> readPairs()
{
    const QString path = PCDeviceWifiPair::wifiPairFile();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString error;
    const std::optional<QVariantMap> root = PropertyListReader::readDictionaryFile(path, &error);
    if (!root) {
        PCLogControl::outputLog("PCDeviceWifiPair pairs not read: %s", qPrintable(error));
        return std::nullopt;
    }
    QMap<QString, QStringList> pairs;
    for (auto it = root->cbegin(); it != root->cend(); ++it) {
        QStringList entry;
        if (it.value().typeId() == QMetaType::QVariantList) {
            for (const QVariant& item : it.value().toList())
                entry.append(item.typeId() == QMetaType::QString ? item.toString() : QString());
        }
        pairs.insert(it.key(), entry);
    }
    return pairs;
}

} // namespace

QString PCDeviceWifiPair::wifiPairFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/wifiPair.plist");
}

std::optional<QVariantMap> PCDeviceWifiPair::queryWifiAuth(const QString& deviceId)
{
    const auto pairs = readPairs();
    if (!pairs)
        return std::nullopt;
    const QStringList entry = pairs->value(deviceId);
    if (entry.isEmpty())
        return std::nullopt;
    return QVariantMap{{QStringLiteral("Username"), entry.value(0)}, {QStringLiteral("Password"), entry.value(1)}};
}

bool PCDeviceWifiPair::saveDevicePair(const QString& deviceId, const QString& userName, const QString& password)
{
    QMap<QString, QStringList> pairs = readPairs().value_or(QMap<QString, QStringList>());
    pairs.insert(deviceId, {userName, password});
    plist_t root = plist_new_dict();
    const PlistOwner owned(root, &plist_free);
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        plist_t entry = plist_new_array();
        for (const QString& text : it.value())
            plist_array_append_item(entry, plist_new_string(text.toUtf8().constData()));
        plist_dict_set_item(root, it.key().toUtf8().constData(), entry);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    const QByteArray bytes(xml ? xml : "", xml ? qsizetype(length) : 0);
    free(xml);

    QSaveFile file(wifiPairFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner only before any byte is written: the temporary file already holds passwords.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size())
        return false;
    if (!file.commit()) {
        PCLogControl::outputLog("saveDevicePair: cannot write %s", qPrintable(wifiPairFile()));
        return false;
    }
    return true;
}

void PCDeviceWifiPair::queryDevicePair(PCSyncDevice& phone, PCDeviceSyncDatabase& database)
{
    auto rows = database.executeQuery(QStringLiteral("SELECT * FROM deviceSync"));
    if (!rows || !rows->next())
        return;
    const QString user = rows->stringForColumn(QStringLiteral("wifiUser"));
    const QString password = rows->stringForColumn(QStringLiteral("wifiPwd"));
    if (!user.isEmpty())
        phone.setUserName(Basilo::encodeString(user));
    if (!password.isEmpty())
        phone.setPassword(Basilo::encodeString(password));
}
