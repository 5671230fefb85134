#include "VersionNumber.h"

#include "OBLLocalization.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PropertyListReader.h"

#include <QLocale>

#include <atomic>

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

QString VersionNumber::iTunesVersionAtPath(const QString& libraryPath, QString* error)
{
    if (libraryPath.isEmpty())
        return {};
    // iTunes' file, of either form whatever its name says: read by the
    // bounded reader. One that cannot be read gives the older picture.
    QString why;
    const std::optional<QVariantMap> library = PropertyListReader::readDictionaryFile(libraryPath, &why);
    if (!library) {
        PCLogControl::outputLog("VersionNumber iTunes library not read: %s", qPrintable(why));
        if (error)
            *error = why;
        return {};
    }
    const QVariant version = library->value(QStringLiteral("Application Version"));
    return version.typeId() == QMetaType::QString ? version.toString() : QString();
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
