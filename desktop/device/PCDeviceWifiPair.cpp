#include "PCDeviceWifiPair.h"

#include "Basilo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <plist/plist.h>

#include <memory>

namespace {

using PlistOwner = std::unique_ptr<void, void (*)(plist_t)>;

// The identifier -> [user name, password] pairs of the file; nothing when it
// cannot be read as a dictionary.
std::optional<QMap<QString, QStringList>> readPairs()
{
    QFile file(PCDeviceWifiPair::wifiPairFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    const PlistOwner owned(root, &plist_free);
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    QMap<QString, QStringList> pairs;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, it, &key, &value);
        if (!key)
            break;
        QStringList entry;
        if (value && plist_get_node_type(value) == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(value); ++i) {
                plist_t item = plist_array_get_item(value, i);
                char* text = nullptr;
                if (plist_get_node_type(item) == PLIST_STRING)
                    plist_get_string_val(item, &text);
                entry.append(QString::fromUtf8(text ? text : ""));
                free(text); // libplist hands out malloc'd text
            }
        }
        pairs.insert(QString::fromUtf8(key), entry);
        free(key);
    }
    free(it);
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
