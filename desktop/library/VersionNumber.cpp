#include "VersionNumber.h"

#include "OBLLocalization.h"
#include "PCMediaOperation.h"

#include <QFile>
#include <QLocale>

#include <plist/plist.h>

#include <atomic>
#include <memory>

namespace {

// The system version the desktop's behaviour follows (OS X 10.8).
constexpr int builtForMinorVersion = 8;
std::atomic<int> cachedMinorVersion{0};

QString productFormatted(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key)).replace(QStringLiteral("%@"),
                                                                              QStringLiteral("Orbilo"));
}

} // namespace

VersionNumber::VersionNumber() : m_version(getOSMinorVersion()) {}

int VersionNumber::getOSMinorVersion()
{
    int minor = cachedMinorVersion.load();
    if (minor == 0) {
        minor = builtForMinorVersion;
        cachedMinorVersion.store(minor);
    }
    return minor;
}

void VersionNumber::setOSMinorVersion(int minor)
{
    cachedMinorVersion.store(minor);
}

bool VersionNumber::supportFullScreen() const
{
    return m_version > 6;
}

QString VersionNumber::displayiCal() const
{
    return m_version < 8 ? QStringLiteral("iCal") : QStringLiteral("Calendar");
}

QString VersionNumber::displayAddressbook() const
{
    return m_version < 8 ? QStringLiteral("Address book") : QStringLiteral("Contacts");
}

QVariantMap VersionNumber::getApplicationName() const
{
    return {{QStringLiteral("iCalName"), QStringLiteral("Calendar")},
            {QStringLiteral("addressbookName"), QStringLiteral("Contacts")},
            {QStringLiteral("upgradeLinkStr"), productFormatted("How_To_Upgrate")},
            {QStringLiteral("repairLinkStr"), productFormatted("How_To_Repair")}};
}

QString VersionNumber::displayLink(bool upgrade) const
{
    return getApplicationName().value(upgrade ? QStringLiteral("upgradeLinkStr") : QStringLiteral("repairLinkStr"))
        .toString();
}

QString VersionNumber::currentLanguage()
{
    return languageForm(QLocale::system().uiLanguages().value(0));
}

QString VersionNumber::languageForm(const QString& uiLanguage)
{
    const QLocale locale(uiLanguage);
    if (uiLanguage.isEmpty() || locale.language() == QLocale::C)
        return QStringLiteral("en");
    const QString language = QLocale::languageToCode(locale.language());
    if (locale.language() == QLocale::Chinese)
        return locale.script() == QLocale::TraditionalHanScript ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
    if (locale.language() == QLocale::Portuguese)
        return language + QLatin1Char('-') + QLocale::territoryToCode(locale.territory());
    if (locale.language() == QLocale::NorwegianBokmal)
        return QStringLiteral("nb");
    return language;
}

QString VersionNumber::getiTunesVerson()
{
    const QString libraryPath = PCMediaOperation::getiTunesMusicLibraryPath();
    if (libraryPath.isEmpty())
        return libraryPath;
    return iTunesVersionAtPath(libraryPath);
}

QString VersionNumber::iTunesVersionAtPath(const QString& libraryPath)
{
    QFile file(libraryPath);
    if (libraryPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    const std::unique_ptr<void, void (*)(plist_t)> owned(root, &plist_free);
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return {};
    plist_t node = plist_dict_get_item(root, "Application Version");
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    char* text = nullptr;
    plist_get_string_val(node, &text);
    const QString version = QString::fromUtf8(text);
    free(text); // libplist hands out malloc'd text
    return version;
}

QString VersionNumber::getBackupImageName()
{
    return backupImageName(getiTunesVerson(), currentLanguage());
}

QString VersionNumber::backupImageName(const QString& iTunesVersion, const QString& language)
{
    static const QStringList ownPictures = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                            QStringLiteral("it"), QStringLiteral("es"), QStringLiteral("ja"),
                                            QStringLiteral("pl"), QStringLiteral("ru"), QStringLiteral("cs"),
                                            QStringLiteral("da"), QStringLiteral("nb"), QStringLiteral("sv"),
                                            QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};
    const bool isNew = !iTunesVersion.isEmpty() && iTunesVersion.section(QLatin1Char('.'), 0, 0).toInt() > 10;
    const QString generation = isNew ? QStringLiteral("new") : QStringLiteral("old");
    if (ownPictures.contains(language) || language.startsWith(QLatin1String("pt")))
        return QStringLiteral("%1-back-iPhone-%2").arg(language, generation);
    return QStringLiteral("en-back-iPhone-%1").arg(generation);
}

QImage VersionNumber::iTunesbackupImage()
{
    return QImage(QStringLiteral(":/Images/%1.png").arg(getBackupImageName()));
}
