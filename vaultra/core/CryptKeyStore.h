#pragma once
// The per-phone crypt keys and the master key that wraps them.
//
// Key file <root>/.AllFileCryptKeys.plist: device UUID → the phone's crypt
// key (UTF-8), AES-encrypted with the master key. A crypt key is a
// random-key pass phrase (32 bytes of the system's random generator, which
// the cipher uses as its key) followed by the device UUID; it encrypts every
// item file of the phone's backups and the record's "cryptKeyJudge". Keys
// made by earlier builds are the device UUID, the date and time and the key
// suffix run together; they are kept and still read.
//
// The master key is a setting of its own file (mode 0600), defaulting to the
// built-in text. changeMasterKey() re-wraps every key-file entry and every
// record's "password"; the setting is its commit point, so an interrupted
// change is carried forward by the next use and a failed one leaves the old
// key in force.
//
// No key, master key or password ever reaches a log line or an error text.
#include <QByteArray>
#include <QString>

class DeviceInfo;

class CryptKeyStore
{
public:
    CryptKeyStore() = delete;

    static const QString keyFileName;        // ".AllFileCryptKeys.plist"
    static const QString defaultMasterKey;   // the built-in master key text
    static const QString keySuffix;          // the last piece of a crypt key of the earlier form
    static const QString checkText;          // what "cryptKeyJudge" proves (13 letters)

    // The settings file that holds the master key ("Orbilo"/"VaultraKeys"
    // in the user's settings folder).
    static QString masterKeySettingsPath();
    // The master key in force: the setting, else the built-in text.
    static QString masterKey();
    // Re-wraps every key-file entry under the root and every record's
    // "password" with the new key, then stores it. False (nothing changed,
    // the old key stays) for an empty key or when a file cannot be
    // rewritten; failure gets a text without any key in it.
    static bool changeMasterKey(const QString& newKey, QString* failure = nullptr);

    // getCryptKeyByUUID: the phone's crypt key, made and stored on first
    // use. Null for an empty UUID, an entry of zero length, an entry that
    // does not unwrap to a key of that UUID (wrapped under another master
    // key: kept, never replaced), when the key file exists but cannot be
    // read (never rewritten then, for it holds the other phones' keys), and
    // when the random generator fails.
    static QString getCryptKeyByUUID(const QString& uuid);

    // The record's "cryptKeyJudge" for a crypt key.
    static QByteArray makeCryptKeyJudge(const QString& cryptKey);
    // The crypt-key judge: a record without "cryptKeyJudge" passes; one with
    // it passes only when it is non-empty and decrypts with the UUID's crypt
    // key to the check text.
    static bool judge(const DeviceInfo& record, const QString& uuid);

    // While one lives, the key file is read once (at the first lookup) and
    // the keys found or made are kept: a job opens one for its length.
    // Scopes nest; the last one to go drops what was kept.
    class JobScope
    {
    public:
        JobScope();
        ~JobScope();
        JobScope(const JobScope&) = delete;
        JobScope& operator=(const JobScope&) = delete;
    };
};
