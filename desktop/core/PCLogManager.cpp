#include "PCLogManager.h"

#include "AdbRunner.h"
#include "OBLClock.h"
#include "OBLError.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "PCProgressDelegate.h"
#include "PropertyList.h"
#include "PropertyListReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <optional>

namespace {

constexpr int kPullTimeoutSeconds = 30;
constexpr auto kAdbPoll = std::chrono::milliseconds(50);
// A tool of this computer (journalctl, coredumpctl) gets this long.
constexpr int kToolTimeoutSeconds = 60;
const char kLogProductName[] = "Orbilo";
// The program's process in a journal line ("orbilo[1234]: ...").
const char kLogProcessTag[] = "orbilo[";

// The phone folders pulled, each with its local place below ZeltoData. The
// provider databases hold the user's contacts, calendar, browsing and media
// rows: their pulls are left out, but they keep their progress points.
struct PhonePull
{
    const char* phonePath;
    const char* localPath;
    bool isPrivate;
};
const PhonePull kPhonePulls[] = {
    {"/data/zeltolog/", "log", false},
    {"/data/data/com.android.providers.contacts/", "contacts", true},
    {"/data/data/com.android.providers.calendar/", "calendar", true},
    {"/data/data/com.android.browser/databases/", "browser", true},
    {"/data/data/com.android.providers.media/databases/", "mediadatabases", true},
    {"/storage/sdcard0/_pavex_sync", "storage/sdcard0/_pavex_sync", false},
    {"/mnt/sdcard/ext_sd/_pavex_sync", "mnt/sdcard/ext_sd/_pavex_sync", false},
    {"/mnt/emmc/_pavex_sync", "mnt/emmc/_pavex_sync", false},
    {"/mnt/sdcard/_pavex_sync", "mnt/sdcard/_pavex_sync", false},
};

QString expandTilde(const QString& path)
{
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

bool makeFolder(const QString& path)
{
    return QDir().mkpath(path);
}

bool isSQLiteFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool isPrivateEntry(const QFileInfo& entry)
{
    const QString name = entry.fileName();
    if (name == QLatin1String("wifiPair.plist") || name == QLatin1String("PIMCache"))
        return true;
    return entry.isFile() && isSQLiteFile(entry.filePath());
}

// A copy that leaves the private entries out at every depth.
bool copyEntry(const QFileInfo& source, const QString& target)
{
    if (isPrivateEntry(source) || source.isSymLink())
        return false;
    if (source.isDir()) {
        if (!makeFolder(target))
            return false;
        const QDir folder(source.filePath());
        for (const QFileInfo& entry :
             folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            copyEntry(entry, target + QLatin1Char('/') + entry.fileName());
        return true;
    }
    QFile::remove(target);
    return QFile::copy(source.filePath(), target);
}

struct ToolRun
{
    bool ran = false;
    QByteArray output;
};

// A tool of this computer, found on the search path; not run when missing.
ToolRun runTool(const QString& name, const QStringList& arguments)
{
    ToolRun result;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return result;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted())
        return result;
    if (!process.waitForFinished(kToolTimeoutSeconds * 1000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.ran = true;
    result.output = process.readAllStandardOutput();
    return result;
}

bool writeLogFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QJsonObject readJsonObject(const QString& path, bool* exists)
{
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    return *exists ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

bool writeJsonObject(const QString& path, const QJsonObject& object)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson());
    return file.commit();
}

// The three files of the logging switch inside a program folder.
QString basiloInfoPath(const QString& appPath)
{
    return appPath + QStringLiteral("/Basilo/Info.json");
}
// The PIM plug-ins' settings: a property list beside the plug-ins, inside
// the Pimora bundle of the program's plug-ins folder.
QString pimoraSettingsPath(const QString& appPath)
{
    return appPath + QStringLiteral("/PlugIns/Pimora.bundle/PlugIns/setting.xml");
}

// The settings' "log" value; none when the file is missing or unreadable.
std::optional<qint64> readPimoraLog(const QString& path, bool* exists)
{
    *exists = QFileInfo::exists(path);
    if (!*exists)
        return std::nullopt;
    QString error;
    const std::optional<QVariantMap> root = PropertyListReader::readDictionaryFile(path, &error);
    if (!root) {
        PCLogControl::outputLog("PCLogManager PIM settings not read: %s", qPrintable(error));
        return std::nullopt;
    }
    const QVariant log = root->value(QStringLiteral("log"));
    if (log.typeId() != QMetaType::LongLong || log.toLongLong() < 0)
        return std::nullopt;
    return log.toLongLong();
}

// Sets "log", keeping the file's other keys, and writes the file (as XML,
// atomically) only when that changes it. A file that cannot be read is
// made afresh.
bool writePimoraLog(const QString& path, bool on)
{
    QString error;
    QVariantMap root = PropertyListReader::readDictionaryFile(path, &error).value_or(QVariantMap());
    if (!error.isEmpty())
        PCLogControl::outputLog("PCLogManager PIM settings not read, made afresh: %s", qPrintable(error));
    const QVariant wanted = qint64(on ? 1 : 0);
    if (error.isEmpty() && root.value(QStringLiteral("log")) == wanted)
        return true;
    root.insert(QStringLiteral("log"), wanted);
    const std::optional<QByteArray> xml = PropertyList::toXML(root);
    if (!xml)
        return false;
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(*xml) == xml->size() && out.commit();
}
QString programInfoPath(const QString& appPath)
{
    return appPath + QStringLiteral("/Info.json");
}

} // namespace

PCLogManager& PCLogManager::sharedPCLogManager()
{
    static PCLogManager instance;
    return instance;
}

QString PCLogManager::userTrialDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QStringLiteral("/OBLUserTrial");
}

QString PCLogManager::deviceDataDirectory()
{
    return userTrialDirectory() + QStringLiteral("/ZeltoData");
}

QString PCLogManager::computerDataDirectory()
{
    return userTrialDirectory() + QStringLiteral("/OBLData");
}

QString PCLogManager::pimDataDirectory()
{
    // Where the plug-ins keep their state files.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Pimora");
}

void PCLogManager::addProgress(quint64 amount)
{
    if (PCProgressDelegate* delegate = m_progressDelegate.load())
        delegate->addProgress(amount);
}

QString PCLogManager::executeAdbTask(const QStringList& arguments, int adbtasktimeout, OBLError* error)
{
    if (error)
        *error = OBLError();
    const QString adb = AdbRunner::adbExecutable();
    PCLogControl::outputLog("UserTrial adb path:%s", qUtf8Printable(adb));
    if (adb.isEmpty()) {
        PCLogControl::outputLog("UserTrial an not find adb");
        return {};
    }
    PCLogControl::outputLog("UserTrial executing adb task [adb %s]", qUtf8Printable(arguments.join(QLatin1Char(' '))));

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(adb, arguments);
    if (!process.waitForStarted())
        return {};
    const auto clock = OBLClock::current();
    const auto limit = std::chrono::seconds(adbtasktimeout < 1 ? 10 : adbtasktimeout);
    const auto deadline = clock->deadlineAfter(limit);
    while (!process.waitForFinished(0)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (clock->now() > deadline) {
            process.kill();
            process.waitForFinished(-1);
            return {};
        }
        clock->sleepFor(kAdbPoll);
    }
    const QByteArray output = process.readAll();
    return QString::fromUtf8(output);
}

void PCLogManager::deviceSync()
{
    PCLogControl::outputLog("UserTrial deviceSync enter");
    const QString root = deviceDataDirectory();
    if (makeFolder(root)) {
        for (const PhonePull& pull : kPhonePulls) {
            if (pull.isPrivate) {
                addProgress(2);
                continue;
            }
            const QString local = root + QLatin1Char('/') + QLatin1String(pull.localPath);
            if (!makeFolder(local))
                continue;
            executeAdbTask({QStringLiteral("pull"), QLatin1String(pull.phonePath), local}, kPullTimeoutSeconds,
                           nullptr);
            addProgress(2);
        }
    }
    PCLogControl::outputLog("UserTrial deviceSync exit");
}

void PCLogManager::pcSync(qint64 limit)
{
    PCLogControl::outputLog("UserTrial pcSync enter");
    const QString root = computerDataDirectory();
    if (!makeFolder(root)) {
        PCLogControl::outputLog("UserTrial pcSync exit");
        return;
    }
    if (makeFolder(root + QStringLiteral("/Caches"))) {
        copyDirToDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation), root + QStringLiteral("/Caches"));
        addProgress(2);
    }
    if (makeFolder(root + QStringLiteral("/Preferences"))) {
        // The copy is of what this program has set, not of an older file.
        OBLUserDefaults::waitForWrites();
        const QFileInfo defaults(OBLUserDefaults::filePath());
        const QString target = root + QStringLiteral("/Preferences/") + defaults.fileName();
        QFile::remove(target);
        QFile::copy(defaults.filePath(), target);
        addProgress(2);
    }
    if (makeFolder(root + QStringLiteral("/QXPPIM"))) {
        if (QFileInfo(pimDataDirectory()).isDir())
            copyDirToDir(pimDataDirectory(), root + QStringLiteral("/QXPPIM"));
        addProgress(2);
    }
    // The user journal stands where the system log was; without the journal
    // tool, or without the program in it, the session's own lines.
    const ToolRun journal = runTool(QStringLiteral("journalctl"),
                                    {QStringLiteral("--user"), QStringLiteral("-o"), QStringLiteral("short"),
                                     QStringLiteral("--no-pager")});
    if (journal.ran && makeFolder(root + QStringLiteral("/Log"))) {
        const QString logPath = root + QStringLiteral("/Log/log.log");
        writeLogFile(logPath, journal.output);
        addProgress(2);
        QByteArray copied;
        QFile copy(logPath);
        if (copy.open(QIODevice::ReadOnly))
            copied = copy.readAll();
        copy.close();
        QByteArray kept = filterLogLines(copied, limit);
        // A program started from a terminal logs past the journal: this
        // session's own lines stand in, so the report never carries an empty
        // log.
        if (kept.isEmpty())
            kept = filterLogLines(QByteArray::fromStdString(PCLogControl::recentLines()), limit);
        writeLogFile(logPath, kept);
        addProgress(2);
    } else if (const QByteArray session = filterLogLines(QByteArray::fromStdString(PCLogControl::recentLines()), limit);
               !session.isEmpty() && makeFolder(root + QStringLiteral("/Log"))) {
        // No journal tool: this session's own lines.
        writeLogFile(root + QStringLiteral("/Log/log.log"), session);
        addProgress(4);
    }
    // Crash reports: one text per core dump the system kept of the program.
    const ToolRun crashes = runTool(QStringLiteral("coredumpctl"),
                                    {QStringLiteral("--json=short"), QStringLiteral("--no-pager"),
                                     QStringLiteral("list"), QStringLiteral("orbilo")});
    if (crashes.ran && makeFolder(root + QStringLiteral("/Crash"))) {
        const QJsonArray list = QJsonDocument::fromJson(crashes.output).array();
        for (const QJsonValue& crash : list) {
            const qint64 pid = crash.toObject().value(QStringLiteral("pid")).toInteger();
            if (pid <= 0)
                continue;
            const ToolRun info = runTool(QStringLiteral("coredumpctl"),
                                         {QStringLiteral("--no-pager"), QStringLiteral("info"), QString::number(pid)});
            if (info.ran)
                writeLogFile(root + QStringLiteral("/Crash/%1_%2.crash").arg(QLatin1String(kLogProductName)).arg(pid),
                           info.output);
        }
        addProgress(2);
    }
    PCLogControl::outputLog("UserTrial pcSync exit");
}

bool PCLogManager::copyDirToDir(const QString& source, const QString& toDir)
{
    const QDir folder(expandTilde(source));
    const QString target = expandTilde(toDir);
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        copyEntry(entry, target + QLatin1Char('/') + entry.fileName());
    return true;
}

QByteArray PCLogManager::filterLogLines(const QByteArray& log, qint64 limit)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(log);
    if (decoder.hasError())
        return {};
    QStringList kept;
    // The journal names a line's process as it was started: the program
    // runs as "orbilo", so its own lines read "orbilo[<pid>]"; the product's
    // name alone would keep none of them.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String(kLogProductName)) || line.contains(QLatin1String(kLogProcessTag)))
            kept.append(line);
    }
    QByteArray out;
    const auto append = [&out](const QString& line) {
        out += line.toUtf8();
        out += "\r\n";
    };
    if (limit >= 0 && kept.size() > limit) {
        const qsizetype count = limit == 0 ? kept.size() : qsizetype(limit);
        for (qsizetype i = kept.size() - 1; i >= kept.size() - count; --i)
            append(kept.at(i));
    } else {
        for (const QString& line : kept)
            append(line);
    }
    return out;
}

bool PCLogManager::getLogState(const QString& appPath)
{
    bool exists = false;
    const QJsonObject basilo = readJsonObject(basiloInfoPath(appPath), &exists);
    if (!exists)
        return false;
    bool state = basilo.value(QStringLiteral("LSEnableLog")).toBool();
    bool pimoraExists = false;
    const std::optional<qint64> pimoraLog = readPimoraLog(pimoraSettingsPath(appPath), &pimoraExists);
    if (pimoraExists)
        state = state && pimoraLog.value_or(0) != 0;
    return state;
}

bool PCLogManager::setLogState(bool on, const QString& appPath)
{
    bool exists = false;
    QJsonObject basilo = readJsonObject(basiloInfoPath(appPath), &exists);
    if (!exists)
        return false;
    basilo.insert(QStringLiteral("LSEnableLog"), on);
    writeJsonObject(basiloInfoPath(appPath), basilo);
    if (QFileInfo::exists(pimoraSettingsPath(appPath)))
        writePimoraLog(pimoraSettingsPath(appPath), on);
    QJsonObject program = readJsonObject(programInfoPath(appPath), &exists);
    if (!exists)
        return false;
    program.insert(QStringLiteral("OBLivingUpdateFlag"), on ? 2 : 0);
    writeJsonObject(programInfoPath(appPath), program);
    return true;
}

bool PCLogManager::deleteUserData()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (QFileInfo(caches).isDir())
        QDir(caches).removeRecursively();
    // No write of this program's comes after the removal.
    OBLUserDefaults::waitForWrites();
    if (QFileInfo::exists(OBLUserDefaults::filePath()))
        QFile::remove(OBLUserDefaults::filePath());
    if (QFileInfo(pimDataDirectory()).isDir())
        QDir(pimDataDirectory()).removeRecursively();
    return true;
}
