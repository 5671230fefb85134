// The backup root, the per-phone crypt keys and master key, the device
// record, the judge, the password settings and the completion journal, on
// real files in a temporary home.
#include "AES256ECBCipher.h"
#include "BARRecords.h"
#include "BackupDefaults.h"
#include "BackupJournal.h"
#include "ChildProgram.h"
#include "Basilo.h"
#include "CryptKeyStore.h"
#include "DataAES.h"
#include "DeviceInfo.h"
#include "FolderDevice.h"
#include "OBLTemporaryHome.h"
#include "PasswordHash.h"
#include "PropertyList.h"
#include "RecordedLengths.h"
#include "SyncDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class RecordTestPhone : public FolderDevice
{
public:
    using PCDevice::setDeviceVeldraVersion;
};

std::shared_ptr<RecordTestPhone> recordTestPhone(const QString& uuid, const QString& name = QStringLiteral("Phone"),
                                                 const QString& model = QStringLiteral("ZX1"))
{
    auto phone = std::make_shared<RecordTestPhone>();
    phone->setIdentity(uuid, model, name);
    return phone;
}

QByteArray recordTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void recordTestWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString folderTestKeyFile()
{
    return QDir(SyncDirectory::syncDirectory()).filePath(CryptKeyStore::keyFileName);
}

QString folderTestRecord(const QString& uuid)
{
    return QDir(SyncDirectory::syncUUIDDirectory(uuid)).filePath(DeviceInfo::fileName);
}

// Another program's reading of a file: its standard output, or none when
// it fails.
std::optional<QByteArray> recordTestRun(const QString& program, const QStringList& arguments)
{
    ChildProgram child(QStringList{program} + arguments);
    if (!child.start())
        return std::nullopt;
    // The outputs are small: they wait in the socket until the end.
    if (child.waitExit(std::chrono::seconds(30)) != 0)
        return std::nullopt;
    return child.output(std::chrono::milliseconds(50));
}

// The system's Python (a per-user shim would look for its home).
QString systemPython()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return found.isEmpty() ? QStringLiteral("python3") : found;
}

// The master key changed behind the engine's back, as an old or edited
// settings file would have it.
void setMasterKeyOutsideTheEngine(const QString& key)
{
    QSettings settings(CryptKeyStore::masterKeySettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("MasterKey"), key);
}

} // namespace

class vaultraBackupFolder : public OBLHomeTest
{};

TEST_F(vaultraBackupFolder, rootComesFromBackupPathOrIsMadeInTheDataFolder)
{
    const QString made =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("OBLBackup"));
    const QString missing = QDir(homePath()).filePath(QStringLiteral("elsewhere/backups"));
    struct Case
    {
        const char* name;
        QVariant stored;
        QString expected;
        bool created;
    } cases[] = {
        {"unset", QVariant(), made, true},
        {"empty text", QString(QLatin1String("")), made, true},
        {"a missing folder", missing, missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(made).removeRecursively();
        if (c.stored.isValid())
            BackupDefaults::setObject(SyncDirectory::backupPathKey, c.stored);
        else
            BackupDefaults::removeObject(SyncDirectory::backupPathKey);
        EXPECT_EQ(SyncDirectory::syncDirectory(), c.expected);
        EXPECT_EQ(QFileInfo(made).isDir(), c.created);
        EXPECT_EQ(BackupDefaults::objectForKey(SyncDirectory::backupPathKey).toString(), c.expected);
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
    // A UUID never leads out of the root.
    for (const char* uuid : {"", ".", "..", "../x", "a/b"})
        EXPECT_TRUE(SyncDirectory::syncUUIDDirectory(QString::fromLatin1(uuid)).isNull()) << uuid;
    EXPECT_TRUE(SyncDirectory::syncUUIDDirectoryByDevice(nullptr).isNull());
    const QString folder = SyncDirectory::syncUUIDDirectoryByDevice(recordTestPhone(QStringLiteral("U1")));
    EXPECT_EQ(folder, QDir(missing).filePath(QStringLiteral("U1")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(vaultraBackupFolder, aCryptKeyIsMadeOnceKeptWithoutFillAndDiffersPerPhone)
{
    // A phone's UUID as phones give it: 32 hexadecimal characters, as many
    // as the cipher's key has bytes.
    const QString uuid = QStringLiteral("8c1f2e3d4b5a69788796a5b4c3d2e1f0");
    const QString first = CryptKeyStore::getCryptKeyByUUID(uuid);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.endsWith(uuid)) << "the key names its phone";
    const QByteArray cipherKey = AES256ECBCipher::keyFromPassphrase(first);
    EXPECT_NE(cipherKey, AES256ECBCipher::keyFromPassphrase(uuid)) << "the folder's name is no key";
    EXPECT_FALSE(cipherKey.contains(uuid.toUtf8().left(8)));

    const QByteArray stored = recordTestRead(folderTestKeyFile());
    EXPECT_EQ(CryptKeyStore::getCryptKeyByUUID(uuid), first);
    EXPECT_EQ(recordTestRead(folderTestKeyFile()), stored) << "a known key does not rewrite the file";

    const QString second = CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-B"));
    EXPECT_NE(AES256ECBCipher::keyFromPassphrase(second), cipherKey);

    const auto entries = PropertyList::readDictionary(folderTestKeyFile());
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 2);
    const QByteArray wrapped = entries->value(uuid).toByteArray();
    EXPECT_EQ(wrapped.size() % 16, 0);
    EXPECT_EQ(AESDecryptWithPassphrase(wrapped, CryptKeyStore::defaultMasterKey).trimmed(), first.toUtf8());
    EXPECT_TRUE(CryptKeyStore::getCryptKeyByUUID(QString()).isNull());

    // The same phone's key made again (its key file lost) shares no byte
    // pattern with the first: the cipher's bytes are the generator's.
    ASSERT_TRUE(QFile::remove(folderTestKeyFile()));
    const QString again = CryptKeyStore::getCryptKeyByUUID(uuid);
    ASSERT_FALSE(again.isEmpty());
    EXPECT_NE(AES256ECBCipher::keyFromPassphrase(again), cipherKey);
    EXPECT_NE(AES256ECBCipher::keyFromPassphrase(again), AES256ECBCipher::keyFromPassphrase(uuid));

    // A key of the earlier form (UUID, date, suffix) still reads and is
    // still the pass phrase it was.
    const QString earlier = uuid + QStringLiteral("2026-01-02 03:04:05 +0100") + CryptKeyStore::keySuffix;
    ASSERT_TRUE(PropertyList::write(
        folderTestKeyFile(),
        QVariantMap{{uuid, AESEncryptWithPassphrase(earlier.toUtf8(), CryptKeyStore::defaultMasterKey)}}));
    EXPECT_EQ(CryptKeyStore::getCryptKeyByUUID(uuid), earlier);
}

TEST_F(vaultraBackupFolder, aKeyThatCannotBeTrustedIsNeverMadeOrReplaced)
{
    const QByteArray foreign = AESEncryptWithPassphrase("PHONE-A2020-01-01 00:00:00 +0000(suffix)", "other master");
    struct Case
    {
        const char* name;
        QByteArray keyFile;
    } cases[] = {
        {"unreadable key file", QByteArray("not a property list")},
        {"entry under another master key", *PropertyList::toXML(QVariantMap{{QStringLiteral("PHONE-A"), foreign}})},
        {"entry of zero length", *PropertyList::toXML(QVariantMap{{QStringLiteral("PHONE-A"), QByteArray("")}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordTestWrite(folderTestKeyFile(), c.keyFile);
        EXPECT_TRUE(CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-A")).isNull());
        EXPECT_EQ(recordTestRead(folderTestKeyFile()), c.keyFile);
    }
    // Only the unreadable file stops other phones' keys too.
    recordTestWrite(folderTestKeyFile(), cases[1].keyFile);
    EXPECT_FALSE(CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-B")).isEmpty());
    EXPECT_EQ(PropertyList::readDictionary(folderTestKeyFile())->value(QStringLiteral("PHONE-A")).toByteArray(), foreign);
}

TEST_F(vaultraBackupFolder, aJobReadsTheKeyFileOnce)
{
    const QString key = CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-A"));
    const QByteArray good = recordTestRead(folderTestKeyFile());
    {
        const CryptKeyStore::JobScope job;
        EXPECT_EQ(CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-A")), key);
        recordTestWrite(folderTestKeyFile(), "garbage");
        EXPECT_EQ(CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-A")), key);
    }
    EXPECT_TRUE(CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-A")).isNull());
    recordTestWrite(folderTestKeyFile(), good);
    EXPECT_EQ(CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-A")), key);
}

TEST_F(vaultraBackupFolder, theRecordRoundTripsAndOtherReadersAgree)
{
    const QString names[] = {
        QStringLiteral("ZELTO HX-1"),
        QStringLiteral("Zo\u00eb's T\u00e9l\u00e9phone"),
        QStringLiteral("\u5f20\u4f1f\u7684\u624b\u673a"),
    };
    BARRecords records;
    int n = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString uuid = QStringLiteral("UUID-%1").arg(++n);
        auto phone = recordTestPhone(uuid, name, name + QStringLiteral(" model"));
        phone->setDeviceVeldraVersion(QStringLiteral("5.5"));
        ASSERT_TRUE(records.saveDeviceInfo(phone, n == 2, n == 3));
        const QString path = folderTestRecord(uuid);

        // plistutil reads it (and writes the binary form the engine also reads).
        const QString binary = path + QStringLiteral(".bin");
        EXPECT_TRUE(recordTestRun(QStringLiteral("plistutil"), {QStringLiteral("-i"), path, QStringLiteral("-o"),
                                                                binary, QStringLiteral("-f"), QStringLiteral("bin")}));
        const DeviceInfo fromBinary(binary);
        EXPECT_EQ(fromBinary.deviceUUID(), uuid);

        // Python's plistlib reads it, and sees the same scrambled texts.
        const std::optional<QByteArray> json = recordTestRun(
            systemPython(),
            {QStringLiteral("-c"),
             QStringLiteral("import json,plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
                            "print(json.dumps({k:d[k] for k in ('deviceName','deviceModel','lastBackup')}))"),
             path});
        ASSERT_TRUE(json);
        const QJsonObject python = QJsonDocument::fromJson(*json).object();
        EXPECT_EQ(python.value(QStringLiteral("deviceName")).toString(), Basilo::encodeString(name));
        EXPECT_EQ(python.value(QStringLiteral("deviceModel")).toString(),
                  Basilo::encodeString(name + QStringLiteral(" model")));

        DeviceInfo record(path);
        EXPECT_EQ(record.deviceName(), Basilo::encodeString(name)) << "stored scrambled";
        record.unscrambleNames();
        EXPECT_EQ(record.deviceName(), name);
        EXPECT_EQ(record.deviceModel(), name + QStringLiteral(" model"));
        EXPECT_EQ(record.laseBackup(), python.value(QStringLiteral("lastBackup")).toString());
        EXPECT_EQ(QDateTime::fromString(record.laseBackup(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).toSecsSinceEpoch(),
                  qint64(record.laseBackupTimeInterval()));
        EXPECT_EQ(record.veldraVersion(), QStringLiteral("5.5"));
        EXPECT_EQ(record.isFolderSupported(), n == 2);
        EXPECT_EQ(record.isDualSIM(), n == 3);
        EXPECT_FALSE(record.passwordProtected());
        EXPECT_TRUE(CryptKeyStore::judge(record, uuid));
    }
    const auto list = BARRecords::getRestoreList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3);
    QStringList listed;
    for (const DeviceInfo& record : *list)
        listed.append(record.deviceName());
    for (const QString& name : names)
        EXPECT_TRUE(listed.contains(name)) << name.toStdString();
}

TEST_F(vaultraBackupFolder, theListHoldsOnlyFoldersWithARecordNewestFirst)
{
    EXPECT_FALSE(BARRecords::getRestoreList().has_value()) << "an empty root gives none, not an empty list";
    const QDir root(SyncDirectory::syncDirectory());
    auto writeRecord = [&](const char* uuid, double when) {
        ASSERT_TRUE(PropertyList::write(folderTestRecord(QString::fromLatin1(uuid)),
                                        QVariantMap{{QStringLiteral("deviceUUID"), QString::fromLatin1(uuid)},
                                                    {QStringLiteral("laseBackupTimeInterval"), when}}));
    };
    root.mkpath(QStringLiteral("OLD"));
    root.mkpath(QStringLiteral("NEW"));
    root.mkpath(QStringLiteral("NO-RECORD"));
    writeRecord("OLD", 1000);
    writeRecord("NEW", 2000);
    recordTestWrite(root.filePath(QStringLiteral("stray.txt")), "x");
    root.mkpath(QStringLiteral("BROKEN"));
    recordTestWrite(folderTestRecord(QStringLiteral("BROKEN")), "not a plist");

    const auto list = BARRecords::getRestoreList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3);
    EXPECT_EQ(list->at(0).deviceUUID(), QStringLiteral("NEW"));
    EXPECT_EQ(list->at(1).deviceUUID(), QStringLiteral("OLD"));
    EXPECT_TRUE(list->at(2).deviceUUID().isNull()) << "an unreadable record is listed empty";
    EXPECT_EQ(list->at(2).password(), QStringLiteral(""));
    EXPECT_FALSE(list->at(2).password().isNull());
}

TEST_F(vaultraBackupFolder, theJudgeTellsTheRightKey)
{
    const QString uuid = QStringLiteral("PHONE-J");
    const QString key = CryptKeyStore::getCryptKeyByUUID(uuid);
    QDir().mkpath(SyncDirectory::syncUUIDDirectory(uuid));
    struct Case
    {
        const char* name;
        std::optional<QByteArray> judge;
        bool passes;
    } cases[] = {
        {"absent", std::nullopt, true},
        {"empty", QByteArray(""), false},
        {"made with another key", CryptKeyStore::makeCryptKeyJudge(QStringLiteral("another key")), false},
        {"another text", AESEncryptWithPassphrase("SomethingElse", key), false},
        {"right", CryptKeyStore::makeCryptKeyJudge(key), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap stored{{QStringLiteral("deviceUUID"), uuid}};
        if (c.judge)
            stored.insert(QStringLiteral("cryptKeyJudge"), *c.judge);
        ASSERT_TRUE(PropertyList::write(folderTestRecord(uuid), stored));
        EXPECT_EQ(CryptKeyStore::judge(DeviceInfo(folderTestRecord(uuid)), uuid), c.passes);
    }
    // The right judge fails once the phone's key no longer unwraps.
    setMasterKeyOutsideTheEngine(QStringLiteral("changed elsewhere"));
    EXPECT_FALSE(CryptKeyStore::judge(DeviceInfo(folderTestRecord(uuid)), uuid));
}

TEST_F(vaultraBackupFolder, passwordSettingsReachTheNextRecord)
{
    struct Case
    {
        const char* name;
        std::function<void(BARRecords&, const QString&)> settings;
        bool protectedFlag;
        QString password;
    } cases[] = {
        {"nothing chosen", [](BARRecords&, const QString&) {}, false, QString()},
        {"protection without password",
         [](BARRecords& r, const QString& uuid) { r.needPasswordProtected(true, uuid); }, true, QString()},
        {"a password", [](BARRecords& r, const QString& uuid) { r.setPassword(QStringLiteral("s3cr\u00e9t"), uuid); },
         true, QStringLiteral("s3cr\u00e9t")},
        {"password, then protection off",
         [](BARRecords& r, const QString& uuid) {
             r.setPassword(QStringLiteral("pw"), uuid);
             r.needPasswordProtected(false, uuid);
         },
         false, QStringLiteral("pw")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString uuid = QStringLiteral("PW-%1").arg(++n);
        BARRecords records;
        c.settings(records, uuid);
        EXPECT_EQ(records.passwordProtected(uuid), c.protectedFlag);
        ASSERT_TRUE(records.saveDeviceInfo(recordTestPhone(uuid), false, false));
        const auto stored = PropertyList::readDictionary(folderTestRecord(uuid));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->value(QStringLiteral("passwordProtected")).toBool(), c.protectedFlag);
        EXPECT_FALSE(stored->contains(QStringLiteral("password")));
        EXPECT_EQ(stored->contains(QStringLiteral("passwordHash")), !c.password.isEmpty());
        const DeviceInfo record(folderTestRecord(uuid));
        EXPECT_EQ(record.password(), QStringLiteral("")) << "the record keeps no password in clear";
        EXPECT_FALSE(record.password().isNull());
        EXPECT_EQ(record.hasPassword(), !c.password.isEmpty());
        EXPECT_EQ(records.checkPassword(c.password, uuid), !c.password.isEmpty());

        // A manager that chose nothing carries the previous record's settings.
        BARRecords fresh;
        EXPECT_EQ(fresh.passwordProtected(uuid), c.protectedFlag);
        ASSERT_TRUE(fresh.saveDeviceInfo(recordTestPhone(uuid), false, false));
        EXPECT_EQ(DeviceInfo(folderTestRecord(uuid)).passwordHash(), record.passwordHash());
        EXPECT_EQ(DeviceInfo(folderTestRecord(uuid)).passwordProtected(), c.protectedFlag);
    }
}

TEST_F(vaultraBackupFolder, thePasswordIsKeptAsASaltedSlowHash)
{
    const QString password = QStringLiteral("s3cr\u00e9t pass");
    const QString first = PasswordHash::make(password);
    const QStringList parts = first.split(u'$');
    ASSERT_EQ(parts.size(), 5) << qPrintable(first);
    EXPECT_EQ(parts[0] + u'$' + parts[1], PasswordHash::versionTag);
    EXPECT_GE(parts[2].toInt(), 200000);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 16);
    EXPECT_FALSE(first.contains(password));
    EXPECT_NE(PasswordHash::make(password), first) << "a fresh salt each time";

    struct Case
    {
        const char* name;
        QString typed;
        QString stored;
        bool accepted;
    } cases[] = {
        {"the password", password, first, true},
        {"another", QStringLiteral("s3cret pass"), first, false},
        {"empty", QString(), first, false},
        {"a prefix", password.left(4), first, false},
        {"a stored text of no known form", password, password, false},
        {"a stored text cut short", password, first.left(first.size() - 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasswordHash::verify(c.typed, c.stored), c.accepted);
    }
}

TEST_F(vaultraBackupFolder, aPasswordOfTheEarlierFormIsAcceptedOnceAndRewrittenHashed)
{
    const QString uuid = QStringLiteral("PHONE-OLD");
    const QString password = QStringLiteral("old p\u00e4ss");
    const QVariantMap earlier{
        {QStringLiteral("deviceUUID"), uuid},
        {QStringLiteral("passwordProtected"), true},
        {QStringLiteral("password"), AESEncryptWithPassphrase(password.toUtf8(), CryptKeyStore::masterKey())}};
    QDir().mkpath(SyncDirectory::syncUUIDDirectory(uuid));
    ASSERT_TRUE(PropertyList::write(folderTestRecord(uuid), earlier));

    BARRecords records;
    EXPECT_FALSE(records.checkPassword(QStringLiteral("wrong"), uuid));
    EXPECT_EQ(*PropertyList::readDictionary(folderTestRecord(uuid)), earlier) << "a refusal rewrites nothing";

    EXPECT_TRUE(records.checkPassword(password, uuid));
    const auto rewritten = PropertyList::readDictionary(folderTestRecord(uuid));
    ASSERT_TRUE(rewritten);
    EXPECT_FALSE(rewritten->contains(QStringLiteral("password")));
    EXPECT_TRUE(PasswordHash::isHashed(rewritten->value(QStringLiteral("passwordHash")).toString()));
    EXPECT_TRUE(rewritten->value(QStringLiteral("passwordProtected")).toBool());
    EXPECT_FALSE(recordTestRead(folderTestRecord(uuid)).contains(password.toUtf8()));

    EXPECT_TRUE(records.checkPassword(password, uuid));
    EXPECT_FALSE(records.checkPassword(QStringLiteral("wrong"), uuid));
    EXPECT_FALSE(records.checkPassword(password, QStringLiteral("NO-SUCH-BACKUP")));
}

TEST_F(vaultraBackupFolder, removingABackupKeepsItsKey)
{
    const auto phone = recordTestPhone(QStringLiteral("PHONE-R"));
    BARRecords records;
    ASSERT_TRUE(records.saveDeviceInfo(phone, false, false));
    const QString key = CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-R"));
    EXPECT_FALSE(BARRecords::getLastBackupTime(phone).isEmpty());
    BARRecords::removeBackupFiles(QStringLiteral("PHONE-R"));
    EXPECT_FALSE(QFileInfo::exists(SyncDirectory::syncUUIDDirectory(QStringLiteral("PHONE-R"))));
    EXPECT_TRUE(BARRecords::getLastBackupTime(phone).isNull());
    EXPECT_EQ(CryptKeyStore::getCryptKeyByUUID(QStringLiteral("PHONE-R")), key);
    BARRecords::removeBackupFiles(QStringLiteral(".."));
    EXPECT_TRUE(QFileInfo(SyncDirectory::syncDirectory()).isDir());
}

TEST_F(vaultraBackupFolder, changingTheMasterKeyReWrapsKeysAndPasswords)
{
    const QString uuid = QStringLiteral("PHONE-M");
    BARRecords records;
    records.setPassword(QStringLiteral("pa55"), uuid);
    ASSERT_TRUE(records.saveDeviceInfo(recordTestPhone(uuid), false, false));
    const QString key = CryptKeyStore::getCryptKeyByUUID(uuid);
    const QByteArray foreign = AESEncryptWithPassphrase("OTHER-key", "yet another master");
    auto entries = *PropertyList::readDictionary(folderTestKeyFile());
    entries.insert(QStringLiteral("OTHER"), foreign);
    ASSERT_TRUE(PropertyList::write(folderTestKeyFile(), entries));

    QString failure;
    EXPECT_FALSE(CryptKeyStore::changeMasterKey(QString(), &failure));
    EXPECT_FALSE(failure.isEmpty());
    ASSERT_TRUE(CryptKeyStore::changeMasterKey(QStringLiteral("new master \u00e9"), &failure))
        << qPrintable(failure);

    EXPECT_EQ(CryptKeyStore::masterKey(), QStringLiteral("new master \u00e9"));
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(CryptKeyStore::masterKeySettingsPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(CryptKeyStore::getCryptKeyByUUID(uuid), key);
    const DeviceInfo record(folderTestRecord(uuid));
    EXPECT_TRUE(records.checkPassword(QStringLiteral("pa55"), uuid));
    EXPECT_TRUE(CryptKeyStore::judge(record, uuid));
    const auto after = *PropertyList::readDictionary(folderTestKeyFile());
    EXPECT_EQ(after.value(QStringLiteral("OTHER")).toByteArray(), foreign) << "an entry it cannot unwrap stays";
    EXPECT_NE(AESDecryptWithPassphrase(after.value(uuid).toByteArray(), CryptKeyStore::defaultMasterKey).trimmed(),
              key.toUtf8());
    for (const QString& name : QDir(SyncDirectory::syncDirectory()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.endsWith(QStringLiteral(".rewrap"))) << qPrintable(name);

    // An unreadable key file stops the change; the old key stays in force.
    recordTestWrite(folderTestKeyFile(), "broken");
    EXPECT_FALSE(CryptKeyStore::changeMasterKey(QStringLiteral("third"), &failure));
    EXPECT_FALSE(failure.contains(QStringLiteral("third")));
    EXPECT_EQ(CryptKeyStore::masterKey(), QStringLiteral("new master \u00e9"));
}

TEST_F(vaultraBackupFolder, aCompletionSwapsEveryFolderThenMovesTheRecord)
{
    const auto phone = recordTestPhone(QStringLiteral("PHONE-C"));
    const QDir folder(SyncDirectory::syncUUIDDirectoryByDevice(phone));
    BARRecords records;
    ASSERT_TRUE(records.saveDeviceInfo(phone, false, false));
    const QByteArray oldRecord = recordTestRead(folder.filePath(DeviceInfo::fileName));
    for (const char* category : {"Contact", "ContactGroup"}) {
        recordTestWrite(folder.filePath(QStringLiteral("%1/1.xml").arg(QLatin1String(category))), "old");
        recordTestWrite(folder.filePath(QStringLiteral("Temp_%1/2.xml").arg(QLatin1String(category))), "new");
    }
    auto completion = [&] {
        BackupJournal journal(folder.path());
        journal.addSwap(QStringLiteral("Temp_Contact"), QStringLiteral("Contact"));
        journal.addSwap(QStringLiteral("Temp_ContactGroup"), QStringLiteral("ContactGroup"));
        journal.setRecord(records.prepareDeviceInfo(phone, true, false));
        return journal.commit();
    };

    // Cut after the first swap: the journal stays and the old record with it.
    struct Cut
    {};
    BackupJournal::setTestSeam([](const QString& step) {
        if (step == QStringLiteral("swapped:Contact"))
            throw Cut();
    });
    EXPECT_THROW(completion(), Cut);
    BackupJournal::setTestSeam(nullptr);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(BackupJournal::fileName)));
    EXPECT_EQ(recordTestRead(folder.filePath(DeviceInfo::fileName)), oldRecord);
    EXPECT_FALSE(DeviceInfo(folder.filePath(DeviceInfo::fileName)).isFolderSupported());

    // The next listing finishes it.
    ASSERT_TRUE(BARRecords::getRestoreList());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(BackupJournal::fileName)));
    EXPECT_TRUE(DeviceInfo(folder.filePath(DeviceInfo::fileName)).isFolderSupported()) << "the new record";
    const QStringList expected{QStringLiteral("Contact"), QStringLiteral("ContactGroup"),
                               QStringLiteral("mobileInfo.plist")};
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
    for (const char* category : {"Contact", "ContactGroup"})
        EXPECT_EQ(QDir(folder.filePath(QLatin1String(category))).entryList(QDir::Files), QStringList{"2.xml"});

    // Undisturbed, one commit does it all.
    recordTestWrite(folder.filePath(QStringLiteral("Temp_Contact/3.xml")), "newer");
    recordTestWrite(folder.filePath(QStringLiteral("Temp_ContactGroup/3.xml")), "newer");
    EXPECT_TRUE(completion());
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Contact"))).entryList(QDir::Files), QStringList{"3.xml"});
}

TEST_F(vaultraBackupFolder, aFirstBackupIsListedOnlyOnceItsJournalIsWritten)
{
    const auto phone = recordTestPhone(QStringLiteral("PHONE-F"));
    const QDir folder(SyncDirectory::syncUUIDDirectoryByDevice(phone));
    recordTestWrite(folder.filePath(QStringLiteral("Temp_Contact/1.xml")), "new");
    BARRecords records;
    const QString prepared = records.prepareDeviceInfo(phone, false, false);
    ASSERT_FALSE(prepared.isEmpty());
    EXPECT_FALSE(BARRecords::getRestoreList()) << "work folders and a prepared record are no backup";

    BackupJournal::setTestSeam([](const QString& step) {
        if (step == QStringLiteral("before-record"))
            throw std::runtime_error("cut");
    });
    BackupJournal journal(folder.path());
    journal.addSwap(QStringLiteral("Temp_Contact"), QStringLiteral("Contact"));
    journal.setRecord(prepared);
    EXPECT_THROW(journal.commit(), std::runtime_error);
    BackupJournal::setTestSeam(nullptr);
    const auto list = BARRecords::getRestoreList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->first().deviceUUID(), QStringLiteral("PHONE-F"));

    // A journal naming paths outside the folder is not carried out.
    ASSERT_TRUE(PropertyList::write(
        folder.filePath(BackupJournal::fileName),
        QVariantMap{{QStringLiteral("swaps"), QVariantList{QVariantMap{{QStringLiteral("work"), QStringLiteral("../x")},
                                                                       {QStringLiteral("target"), QStringLiteral("y")}}}}}));
    EXPECT_FALSE(BackupJournal::finishPending(folder.path()));
}

TEST_F(vaultraBackupFolder, recordedLengthsCutTheFillOrRefuseTheData)
{
    const QString key = QStringLiteral("a crypt key");
    const QByteArray plain("\x00\x01 binary  ", 11);
    const QByteArray encrypted = AESEncryptWithPassphrase(plain, key);
    QByteArray tampered = AESDecryptWithPassphrase(encrypted, key);
    tampered[13] = 'x';
    struct Case
    {
        const char* name;
        QByteArray encrypted;
        std::optional<qint64> length;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"recorded", encrypted, 11, plain},
        {"no record keeps the fill", encrypted, std::nullopt, plain + QByteArray(5, ' ')},
        {"length of another size", encrypted, 17, std::nullopt},
        {"encrypted data cut short", encrypted.left(0), 11, std::nullopt},
        {"cut-off bytes not spaces", AESEncryptWithPassphrase(tampered, key), 11, std::nullopt},
        {"empty", QByteArray(""), 0, QByteArray("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordedLengths::decrypt(c.encrypted, key, c.length), c.expected);
    }

    const QString folder = QDir(homePath()).filePath(QStringLiteral("bin"));
    QDir().mkpath(folder);
    RecordedLengths lengths(folder);
    lengths.setLength(QStringLiteral("a.bin"), 11);
    lengths.setLength(QStringLiteral("b.bin"), 0);
    ASSERT_TRUE(lengths.save());
    const RecordedLengths reread(folder);
    EXPECT_EQ(reread.lengthOf(QStringLiteral("a.bin")), 11);
    EXPECT_EQ(reread.lengthOf(QStringLiteral("b.bin")), 0);
    EXPECT_EQ(reread.lengthOf(QStringLiteral("c.bin")), std::nullopt);
}
