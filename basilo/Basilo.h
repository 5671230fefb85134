#pragma once
// Small class-level helpers shared by the desktop deliverables. No state.
#include <QString>
#include <QtCore/qcontainerfwd.h>

#include <functional>

class QByteArray;

class Basilo
{
public:
    Basilo() = delete;

    // The settings that hold encodeString()'s key list: the QSettings file of
    // organisation "Orbilo", application "Basilo" (~/.config/Orbilo/Basilo.conf),
    // key "EncodeKeyList". Every deliverable reads the same file; without the
    // key the built-in 128-character list applies. The device framework's
    // matching pass phrase must read the same value (keyList()).
    static const char* const keyListSettingsOrganization;
    static const char* const keyListSettingsApplication;
    static const char* const keyListSettingsKey;

    // True when the kernel routing table has a default route that is up
    // (IPv4 or IPv6): the network is reachable without first having to
    // establish a connection.
    static bool checkConnectiavity();
    // The same over the given route tables (formats of /proc/net/route and
    // /proc/net/ipv6_route); an unreadable table counts as having no route.
    static bool checkConnectiavity(const QString& ipv4RouteTable, const QString& ipv6RouteTable);

    // A synchronous GET (10 s time-out, TLS verified, http and https only)
    // with "Content-Type: application/x-www-form-urlencoded" and
    // "Accept: application/xml". The body as UTF-8 whatever the status; a
    // null QString when the transfer fails or the body is not UTF-8.
    static QString getHtml(const QString& url);

    // Runs the block on a new detached thread (through syncThread) and
    // returns at once.
    static void dispatchToThread(std::function<void()> block);
    // Runs the block on the calling thread.
    static void syncThread(const std::function<void()>& block);

    // MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
    static QString getMD5(const QString& text);
    // The 16 MD5 bytes of inputUUID's UTF-8 form.
    static void getGUID(unsigned char (&guid)[16], const QString& inputUUID);
    // The 16 bytes as 32 upper-case hexadecimal digits.
    static QString getGUIDString(const unsigned char (&guid)[16]);

    // Each UTF-16 unit XOR-ed with every character of the key list in turn,
    // kept whole: n units give n units, and applying it twice gives the text
    // back. The built-in list's combined XOR is 0x80, so a surrogate stays a
    // surrogate of its kind and a name stays a valid property-list string.
    static QString encodeString(const QString& text);
    // The key list in force (the setting above, else the built-in list).
    static QString keyList();

    // The path in Unicode canonical precomposed form (NFC); null for null.
    static QString getFilePathCompatiableInWinOrMac(const QString& path);

    // True when a desktop entry (XDG .desktop file) with that id is installed
    // in $XDG_DATA_HOME/applications or $XDG_DATA_DIRS/applications and is not
    // hidden. The id matches with or without its ".desktop" suffix
    // ("org.example.App" or "vendor-app.desktop" for vendor/app.desktop).
    // Callers are served one at a time; a null id gives false.
    static bool findApplication(const QString& bundleIdentifier);
    // The same over the given applications folders, first one first.
    static bool findApplication(const QString& bundleIdentifier, const QStringList& applicationFolders);

    // Standard Base64 text (RFC 4648), no line breaks.
    static QString base64Encoding(const QByteArray& data);
};
