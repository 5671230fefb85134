#include "PCDeviceXml.h"

#include "libMTPLogLevel.h"

#include "Basilo.h"
#include "DataAES.h"
#include "OBLBundle.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <cctype>

namespace {

const QByteArray plainMarker = QByteArrayLiteral("zeltosupportdevice");

// NSScanner's hexadecimal reading: an optional "0x", then hex digits up to
// the first other character; nothing readable is 0.
quint64 hexValue(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    qsizetype end = 0;
    while (end < digits.size() && end < 16 && isxdigit(digits.at(end).toLatin1()))
        ++end;
    return end == 0 ? 0 : digits.left(end).toULongLong(nullptr, 16);
}

QString yesFlag(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)) == QLatin1String("yes") ? QStringLiteral("1") : QStringLiteral("0");
}

bool equalsYes(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

// Reads a "device" element (the reader on its start) into a product entry.
QVariantMap readDevice(QXmlStreamReader& xml)
{
    QVariantMap entry;
    const QXmlStreamAttributes attributes = xml.attributes();
    entry.insert(QStringLiteral("pid"), hexValue(attributes.value(QLatin1String("pid")).toString()));
    entry.insert(QStringLiteral("vid"), hexValue(attributes.value(QLatin1String("vid")).toString()));
    bool storageSeen = false;
    QVariantList modes;
    QVariantMap model;
    QVariantMap images;
    bool hasModel = false;
    bool hasImages = false;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == QLatin1String("storage") && !storageSeen) {
            storageSeen = true;
            entry.insert(a.value(QLatin1String("type")).toString(), a.value(QLatin1String("mountable")).toString());
            xml.skipCurrentElement();
        } else if (name == QLatin1String("model")) {
            hasModel = true;
            model.insert(QStringLiteral("supportFOTA"), yesFlag(a, "supportFOTA"));
            model.insert(QStringLiteral("supportbackup"), yesFlag(a, "supportbackup"));
            model.insert(QStringLiteral("supportACM"), yesFlag(a, "supportACM"));
            xml.skipCurrentElement();
        } else if (name == QLatin1String("mode")) {
            modes.append(a.value(QLatin1String("name")).toString());
            if (a.value(QLatin1String("default")) == QLatin1String("off"))
                entry.insert(QStringLiteral("defaultMTPState"), QStringLiteral("off"));
            if (equalsYes(a, "connectPort"))
                entry.insert(QStringLiteral("connectPort"), QStringLiteral("YES"));
            if (equalsYes(a, "ACM_ADB_OFF"))
                entry.insert(QStringLiteral("ACM_ADB_OFF"), QStringLiteral("YES"));
            if (equalsYes(a, "ODM"))
                entry.insert(QStringLiteral("ODM"), QStringLiteral("YES"));
            xml.skipCurrentElement();
        } else if (name == QLatin1String("deviceImage")) {
            hasImages = true;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("mid"))
                    images.insert(xml.attributes().value(QLatin1String("name")).toString(),
                                  xml.attributes().value(QLatin1String("path")).toString());
                xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    entry.insert(QStringLiteral("modes"), modes);
    if (hasModel)
        entry.insert(QStringLiteral("model"), model);
    if (hasImages)
        entry.insert(QStringLiteral("deviceImage"), images);
    return entry;
}

// Writes beside the file and renames over it; only where both may be written.
bool replaceInPlace(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

void encipherInPlaceWhenPlain(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    if (PCDeviceXml::isPlain(bytes))
        replaceInPlace(path, AESEncryptWithPassphrase(bytes, PCDeviceXml::passphrase()));
}

// One catalogue file: its dictionary, enciphering it in place when plain.
std::optional<QVariantMap> loadCatalog(const QString& path, bool encipher, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (encipher && PCDeviceXml::isPlain(bytes))
        replaceInPlace(path, AESEncryptWithPassphrase(bytes, PCDeviceXml::passphrase()));
    return PCDeviceXml::parse(bytes, error);
}

} // namespace

std::shared_ptr<PCDeviceXml> PCDeviceXml::sharedPCDeviceXml()
{
    return OBLSingleton<PCDeviceXml>::instance();
}

QString PCDeviceXml::passphrase()
{
    return Basilo::keyList();
}

bool PCDeviceXml::isPlain(const QByteArray& bytes)
{
    return bytes.contains(plainMarker);
}

QString PCDeviceXml::resourcePath()
{
    return QDir(conduoBundleFolder()).filePath(QStringLiteral("Resources"));
}

QString PCDeviceXml::catalogPath()
{
    return resourcePath() + QStringLiteral("/device.xml");
}

QString PCDeviceXml::overlayCatalogPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/com.Pavex.Conduo/Resources/device.xml");
}

QString PCDeviceXml::backupPath()
{
    return resourcePath() + QStringLiteral("/backup/device.xml");
}

QString PCDeviceXml::monitorCopyPath()
{
    const QString monitor = OBLBundle::mainBundle().bundlePath() + QStringLiteral("/Resources/OBLMonitor.app");
    if (!QFileInfo(monitor).isDir())
        return {};
    return monitor + QStringLiteral("/Contents/Resources/device.xml");
}

QString PCDeviceXml::localPathOfDeviceFile()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/com.Pavex.Conduo");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/device.xml");
}

void PCDeviceXml::encryptOBLMonitorDevicexml()
{
    const QString path = monitorCopyPath();
    if (!path.isEmpty())
        encipherInPlaceWhenPlain(path);
}

void PCDeviceXml::encryptBackupDevicexml()
{
    if (!conduoBundleIsInstalled())
        encipherInPlaceWhenPlain(backupPath());
}

std::optional<QVariantMap> PCDeviceXml::parse(const QByteArray& bytes, QString* error)
{
    const QByteArray text = isPlain(bytes) ? bytes : AESDecryptWithPassphrase(bytes, passphrase());
    QXmlStreamReader xml(text);
    QVariantMap result;
    QString version;
    QString hideUMSVolumes = QStringLiteral("0");
    std::optional<QVariantMap> fota;
    QList<std::pair<QString, QVariantMap>> entries;
    bool versionSeen = false;
    bool prefSeen = false;
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("version") && !versionSeen) {
                versionSeen = true;
                version = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("pref") && !prefSeen) {
                prefSeen = true;
                if (xml.attributes().value(QLatin1String("hideUMSVolumes")) == QLatin1String("yes"))
                    hideUMSVolumes = QStringLiteral("1");
                xml.skipCurrentElement();
            } else if (name == QLatin1String("FOTA") && !fota) {
                fota = QVariantMap{{QStringLiteral("mid"), xml.attributes().value(QLatin1String("MIDs")).toString()},
                                   {QStringLiteral("cid"), xml.attributes().value(QLatin1String("CIDs")).toString()}};
                xml.skipCurrentElement();
            } else if (name == QLatin1String("device")) {
                QVariantMap entry = readDevice(xml);
                entries.append({keyForProductID(entry.value(QStringLiteral("pid")).toULongLong()), entry});
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // Past the root: anything but blanks (such as the spaces that filled the
    // last enciphered block) is an error.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)")
                         .arg(xml.errorString())
                         .arg(xml.lineNumber())
                         .arg(xml.columnNumber());
        return std::nullopt;
    }
    PCLogControl::outputLog("%s", qUtf8Printable(version));
    if (fota)
        result.insert(keyForProductID(0), *fota);
    result.insert(QStringLiteral("HideUMSVolumes"), hideUMSVolumes);
    result.insert(QStringLiteral("Version"), version);
    for (const auto& [key, entry] : entries)
        result.insert(key, entry);
    return result;
}

QVariantMap PCDeviceXml::initDeviceXml()
{
    const std::scoped_lock lock(m_lock);
    if (m_dicXml)
        return *m_dicXml;
    encryptOBLMonitorDevicexml();
    encryptBackupDevicexml();
    QString error;
    if (QFileInfo::exists(overlayCatalogPath())) {
        // An overlay that does not parse falls back to the installed files.
        if (std::optional<QVariantMap> updated = loadCatalog(overlayCatalogPath(), true, &error)) {
            m_dicXml = *updated;
            return *updated;
        }
        PCLogControl::outputLog("load device.xml failed: %s", qUtf8Printable(error));
    }
    const QString path = catalogPath();
    if (!QFileInfo::exists(path)) {
        PCLogControl::outputLog("device.xml: the path can not find the file.");
        return {};
    }
    std::optional<QVariantMap> catalog = loadCatalog(path, !conduoBundleIsInstalled(), &error);
    if (!catalog) {
        // Kept for whoever can read it (a newer pass phrase, a repair).
        PCLogControl::outputLog("load device.xml failed: %s", qUtf8Printable(error));
        if (QFileInfo::exists(backupPath())) {
            catalog = loadCatalog(backupPath(), false, &error);
            if (!catalog)
                PCLogControl::outputLog("load device.xml failed: %s", qUtf8Printable(error));
        }
    }
    if (!catalog)
        return {};
    m_dicXml = *catalog;
    return *catalog;
}

void PCDeviceXml::reload()
{
    const std::scoped_lock lock(m_lock);
    m_dicXml.reset();
}
