#pragma once
// Facts that depend on the operating system's version, the user's language
// and the installed iTunes. The system version is the one the desktop was
// built against (minor version 8); tests replace it.
#include <QImage>
#include <QString>
#include <QVariantMap>

class VersionNumber
{
public:
    VersionNumber();

    int version() const { return m_version; }

    // The cached minor version; 0 counts as not read.
    static int getOSMinorVersion();
    // Tests: replaces the cached value (0 reads it again).
    static void setOSMinorVersion(int minor);

    bool supportFullScreen() const;
    QString displayiCal() const;
    QString displayAddressbook() const;
    // "iCalName", "addressbookName", "upgradeLinkStr", "repairLinkStr".
    QVariantMap getApplicationName() const;
    QString displayLink(bool upgrade) const;

    // The first UI language in the forms "de", "pt-BR", "zh-Hans".
    static QString currentLanguage();
    // A BCP 47 tag ("de-DE", "zh-Hans-CN", "pt-BR") in those forms.
    static QString languageForm(const QString& uiLanguage);

    // The iTunes version: "Application Version" of the iTunes music library
    // property list; empty without a library, and when the file cannot be
    // read (error, when given, says why).
    static QString getiTunesVerson();
    static QString iTunesVersionAtPath(const QString& libraryPath, QString* error = nullptr);

    // The illustration of backing up an iPhone with iTunes.
    static QString getBackupImageName();
    static QString backupImageName(const QString& iTunesVersion, const QString& language);
    static QImage iTunesbackupImage();

private:
    int m_version;
};
