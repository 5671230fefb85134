#include "CryptKeyStore.h"

#include "AES256ECBCipher.h"
#include "BackupJournal.h"
#include "DataAES.h"
#include "DeviceInfo.h"
#include "PCLogControl.h"
#include "PropertyList.h"
#include "SyncDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>

const QString CryptKeyStore::keyFileName = QStringLiteral(".AllFileCryptKeys.plist");
const QString CryptKeyStore::defaultMasterKey = QStringLiteral("[@7Qz!#k+~LockerOfSafeKeys240813]");
const QString CryptKeyStore::keySuffix = QStringLiteral("(^R7k?pLm@3WqH*$gZnHomeLinkPcx4)");
const QString CryptKeyStore::checkText = QStringLiteral("OrbiloVaultra");

namespace {

const QString masterKeySetting = QStringLiteral("MasterKey");
// Set from the moment the new master key is stored until every re-wrapped
// file is in place: the next use carries the change forward.
const QString reWrapPendingSetting = QStringLiteral("ReWrapPending");
// Re-wrapped files wait beside their originals under this suffix.
const QString reWrapSuffix = QStringLiteral(".rewrap");

// Everything below runs under this lock: the key file, the settings and
// the job cache are one state.
std::recursive_mutex keyLock;

struct JobCache
{
    int scopes = 0;
    bool loaded = false;
    QString root;
    // None when the key file exists and does not read.
    std::optional<QVariantMap> entries;
    QHash<QString, QString> keys;
};
JobCache jobCache;

QString decodeTrimmed(const QByteArray& bytes, bool* valid = nullptr)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = QString(utf8.decode(bytes)).trimmed();
    if (valid)
        *valid = !utf8.hasError();
    return text;
}

// Keys are made as a random-key pass phrase followed by the UUID: the
// cipher uses the random bytes, and the UUID ties the entry to its phone.
// Keys made before began with the UUID (then the date and the suffix); the
// cipher used their first 32 bytes, so they stay as they are to decrypt what
// they made.
bool isKeyOf(const QString& key, const QString& uuid)
{
    const qsizetype randomPart = AES256ECBCipher::rawKeyTag.size() + 2 * AES256ECBCipher::keySize;
    if (key.startsWith(AES256ECBCipher::rawKeyTag))
        return key.size() == randomPart + uuid.size() && key.endsWith(uuid)
               && std::all_of(key.cbegin() + AES256ECBCipher::rawKeyTag.size(), key.cbegin() + randomPart,
                              [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
    return key.startsWith(uuid);
}

// The crypt key an entry holds under a master key; null when the entry does
// not unwrap to a key of that UUID.
QString unwrapKey(const QByteArray& wrapped, const QString& uuid, const QString& master)
{
    if (wrapped.isEmpty())
        return {};
    bool valid = false;
    const QString key = decodeTrimmed(AESDecryptWithPassphrase(wrapped, master), &valid);
    return valid && isKeyOf(key, uuid) ? key : QString();
}

QSettings::SettingsMap readSettings()
{
    QSettings settings(CryptKeyStore::masterKeySettingsPath(), QSettings::IniFormat);
    QSettings::SettingsMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// The settings file is made 0600 before anything is written into it and
// kept so: QSettings replaces it through a file that takes the old one's mode.
bool writeSettings(const QSettings::SettingsMap& values)
{
    const QString path = CryptKeyStore::masterKeySettingsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool restricted = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!restricted)
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    ::chmod(native.constData(), 0600);
    return settings.status() == QSettings::NoError;
}

// Every file a master key wraps something in: the key file and each
// phone's record.
QStringList wrappedFiles(const QString& root)
{
    QStringList files{QDir(root).filePath(CryptKeyStore::keyFileName)};
    const QDir rootDir(root);
    for (const QString& name : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString record = QDir(rootDir.filePath(name)).filePath(DeviceInfo::fileName);
        if (QFileInfo(record).isFile())
            files.append(record);
    }
    return files;
}

void removeReWrapped(const QStringList& files)
{
    for (const QString& file : files)
        QFile::remove(file + reWrapSuffix);
}

// After the new master key was stored: every re-wrapped file into place.
bool rollForward()
{
    const QString root = SyncDirectory::syncDirectory();
    bool complete = true;
    for (const QString& file : wrappedFiles(root)) {
        const QString reWrapped = file + reWrapSuffix;
        if (QFileInfo::exists(reWrapped)
            && ::rename(QFile::encodeName(reWrapped).constData(), QFile::encodeName(file).constData()) != 0)
            complete = false;
    }
    if (!complete) {
        PCLogControl::outputLog("master key change: a re-wrapped file could not be moved into place");
        return false;
    }
    QSettings::SettingsMap values = readSettings();
    values.remove(reWrapPendingSetting);
    return writeSettings(values);
}

QString currentMasterKey()
{
    QSettings::SettingsMap values = readSettings();
    if (values.value(reWrapPendingSetting).toBool()) {
        rollForward();
        values = readSettings();
    }
    const QString key = values.value(masterKeySetting).toString();
    return key.isEmpty() ? CryptKeyStore::defaultMasterKey : key;
}

// The key file's entries; none (logged) when it exists and does not read.
std::optional<QVariantMap> readKeyFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QVariantMap();
    std::optional<QVariantMap> entries = info.isFile() ? PropertyList::readDictionary(path) : std::nullopt;
    if (!entries)
        PCLogControl::outputLog("getCryptKeyByUUID: the key file cannot be read; no key is made or replaced");
    return entries;
}

} // namespace

QString CryptKeyStore::masterKeySettingsPath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orbilo"),
                     QStringLiteral("VaultraKeys"))
        .fileName();
}

QString CryptKeyStore::masterKey()
{
    const std::scoped_lock lock(keyLock);
    return currentMasterKey();
}

bool CryptKeyStore::changeMasterKey(const QString& newKey, QString* failure)
{
    const std::scoped_lock lock(keyLock);
    auto fail = [failure](const QString& text) {
        if (failure)
            *failure = text;
        PCLogControl::outputLog("master key change failed: %s", qPrintable(text));
        return false;
    };
    if (newKey.isEmpty())
        return fail(QStringLiteral("the master key must not be empty"));
    const QString oldKey = currentMasterKey();
    if (newKey == oldKey)
        return true;

    const QString root = SyncDirectory::syncDirectory();
    // A prepared record still waiting in a journal holds a password wrapped
    // under the old key: it goes into place first.
    const QDir rootDir(root);
    for (const QString& name : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        BackupJournal::finishPending(rootDir.filePath(name));

    const QStringList files = wrappedFiles(root);
    removeReWrapped(files);
    for (const QString& file : files) {
        const bool isKeyFile = file == files.first();
        if (isKeyFile && !QFileInfo::exists(file))
            continue;
        std::optional<QVariantMap> dictionary = PropertyList::readDictionary(file);
        if (!dictionary) {
            if (!isKeyFile)
                continue; // an unreadable record holds no password to re-wrap
            removeReWrapped(files);
            return fail(QStringLiteral("the key file cannot be read"));
        }
        bool changed = false;
        if (isKeyFile) {
            for (auto it = dictionary->begin(); it != dictionary->end(); ++it) {
                const QString key = unwrapKey(it.value().toByteArray(), it.key(), oldKey);
                // An entry the old key does not unwrap is not ours to touch.
                if (key.isEmpty())
                    continue;
                it.value() = AESEncryptWithPassphrase(key.toUtf8(), newKey);
                changed = true;
            }
        } else {
            const QString passwordKey = QStringLiteral("password");
            const QByteArray wrapped = dictionary->value(passwordKey).toByteArray();
            if (!wrapped.isEmpty()) {
                bool valid = false;
                const QString password = decodeTrimmed(AESDecryptWithPassphrase(wrapped, oldKey), &valid);
                if (valid && !password.isEmpty()) {
                    dictionary->insert(passwordKey, AESEncryptWithPassphrase(password.toUtf8(), newKey));
                    changed = true;
                }
            }
        }
        if (changed && !PropertyList::write(file + reWrapSuffix, *dictionary)) {
            removeReWrapped(files);
            return fail(QStringLiteral("a backup file cannot be rewritten"));
        }
    }

    // The commit point: from here on the change is carried through.
    QSettings::SettingsMap values = readSettings();
    values.insert(masterKeySetting, newKey);
    values.insert(reWrapPendingSetting, true);
    if (!writeSettings(values)) {
        removeReWrapped(files);
        return fail(QStringLiteral("the master key setting cannot be written"));
    }
    jobCache.loaded = false;
    jobCache.keys.clear();
    rollForward();
    return true;
}

QString CryptKeyStore::getCryptKeyByUUID(const QString& uuid)
{
    if (uuid.isEmpty())
        return {};
    const std::scoped_lock lock(keyLock);
    if (jobCache.scopes > 0) {
        if (const auto known = jobCache.keys.constFind(uuid); known != jobCache.keys.cend())
            return *known;
    }

    const QString root = SyncDirectory::syncDirectory();
    const QString path = QDir(root).filePath(keyFileName);
    std::optional<QVariantMap> entries;
    if (jobCache.scopes > 0 && jobCache.loaded && jobCache.root == root) {
        entries = jobCache.entries;
    } else {
        entries = readKeyFile(path);
        if (jobCache.scopes > 0) {
            jobCache.loaded = true;
            jobCache.root = root;
            jobCache.entries = entries;
        }
    }
    if (!entries)
        return {};

    const QString master = currentMasterKey();
    QString key;
    if (const auto entry = entries->constFind(uuid); entry != entries->cend()) {
        const QByteArray wrapped = entry->toByteArray();
        if (wrapped.isEmpty())
            return {};
        key = unwrapKey(wrapped, uuid, master);
        if (key.isEmpty()) {
            PCLogControl::outputLog("getCryptKeyByUUID: a stored key was wrapped under another master key");
            return {};
        }
    } else {
        const QString random = AES256ECBCipher::randomKeyPassphrase();
        if (random.isEmpty()) {
            PCLogControl::outputLog("getCryptKeyByUUID: the system's random generator failed; no key is made");
            return {};
        }
        const QString made = random + uuid;
        entries->insert(uuid, AESEncryptWithPassphrase(made.toUtf8(), master));
        if (!QFileInfo(root).isDir())
            QDir().mkpath(root);
        if (!PropertyList::write(path, *entries)) {
            // A key that is not stored would leave its backup unreadable.
            PCLogControl::outputLog("getCryptKeyByUUID: the key file cannot be written");
            if (jobCache.scopes > 0)
                jobCache.loaded = false;
            return {};
        }
        if (jobCache.scopes > 0)
            jobCache.entries = entries;
        key = made;
    }
    if (jobCache.scopes > 0)
        jobCache.keys.insert(uuid, key);
    return key;
}

QByteArray CryptKeyStore::makeCryptKeyJudge(const QString& cryptKey)
{
    return AESEncryptWithPassphrase(checkText.toUtf8(), cryptKey);
}

bool CryptKeyStore::judge(const DeviceInfo& record, const QString& uuid)
{
    if (record.cryptKeyJudge().isNull())
        return true;
    if (record.cryptKeyJudge().isEmpty())
        return false;
    const QString key = getCryptKeyByUUID(uuid);
    if (key.isEmpty())
        return false;
    return decodeTrimmed(AESDecryptWithPassphrase(record.cryptKeyJudge(), key)) == checkText;
}

CryptKeyStore::JobScope::JobScope()
{
    const std::scoped_lock lock(keyLock);
    ++jobCache.scopes;
}

CryptKeyStore::JobScope::~JobScope()
{
    const std::scoped_lock lock(keyLock);
    if (--jobCache.scopes == 0)
        jobCache = JobCache();
}
