#include "ChromeStandIn.h"

#include "OBLClock.h"
#include "ScriptHost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

#include <cerrno>
#include <csignal>
#include <optional>

namespace {

const QString formsName = QStringLiteral("Chrome");
const QString zeltoTitle = QStringLiteral("Zelto Bookmarks");
// Chrome gives up waiting for its bookmarks bar after this long.
constexpr auto barWait = std::chrono::seconds(10);

QString bookmarksFile()
{
    return ChromeStandIn::profileFolder() + QStringLiteral("/Bookmarks");
}

// AppleScript's string escapes, undone.
QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size())
            ++i;
        out.append(text.at(i));
    }
    return out;
}

// The whole file, read for one script and written back when it changed.
class BookmarkFile
{
public:
    bool read()
    {
        const QString profile = ChromeStandIn::profileFolder();
        if (ChromeStandIn::profileInUse(profile))
            return false;
        QFile file(bookmarksFile());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return false;
        root = document.object();
        return root.value(QStringLiteral("roots")).toObject().contains(QStringLiteral("bookmark_bar"));
    }
    bool write()
    {
        // Chrome checks the file against its checksum when it reads it; one
        // made as Chrome makes it keeps the file Chrome's own.
        root.insert(QStringLiteral("checksum"),
                    ChromeStandIn::checksum(root.value(QStringLiteral("roots")).toObject()));
        QSaveFile file(bookmarksFile());
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
        return file.commit();
    }
    QJsonObject bar() const { return root.value(QStringLiteral("roots")).toObject().value(QStringLiteral("bookmark_bar")).toObject(); }
    void setBar(const QJsonObject& bar)
    {
        QJsonObject roots = root.value(QStringLiteral("roots")).toObject();
        roots.insert(QStringLiteral("bookmark_bar"), bar);
        root.insert(QStringLiteral("roots"), roots);
    }
    qint64 nextId() const
    {
        qint64 highest = 0;
        const QJsonObject roots = root.value(QStringLiteral("roots")).toObject();
        for (auto it = roots.begin(); it != roots.end(); ++it)
            highest = std::max(highest, highestId(it.value().toObject()));
        return highest + 1;
    }

    QJsonObject root;

private:
    static qint64 highestId(const QJsonObject& node)
    {
        qint64 highest = node.value(QStringLiteral("id")).toString().toLongLong();
        for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray())
            highest = std::max(highest, highestId(child.toObject()));
        return highest;
    }
};

qint64 idOf(const QJsonObject& node)
{
    return node.value(QStringLiteral("id")).toString().toLongLong();
}

bool isFolder(const QJsonObject& node)
{
    return node.value(QStringLiteral("type")).toString() == QLatin1String("folder");
}

ScriptDescriptorPtr record(qint64 id, const QString& title, const QString& third, qint64 parent)
{
    return ScriptDescriptor::list({ScriptDescriptor::integer(qint32(id)), ScriptDescriptor::text(title), ScriptDescriptor::text(third),
                                   ScriptDescriptor::integer(qint32(parent))});
}

// The read script's handler: a folder's bookmarks, then each sub-folder's
// contents followed by its own record.
void listAllBookmark(const QJsonObject& folder, QList<ScriptDescriptorPtr>* out)
{
    const QJsonArray children = folder.value(QStringLiteral("children")).toArray();
    for (const QJsonValue& value : children) {
        const QJsonObject child = value.toObject();
        if (!isFolder(child))
            out->append(record(idOf(child), child.value(QStringLiteral("name")).toString(), child.value(QStringLiteral("url")).toString(),
                               idOf(folder)));
    }
    for (const QJsonValue& value : children) {
        const QJsonObject child = value.toObject();
        if (isFolder(child)) {
            listAllBookmark(child, out);
            out->append(record(idOf(child), child.value(QStringLiteral("name")).toString(), QStringLiteral("folder"), idOf(folder)));
        }
    }
}

ScriptDescriptorPtr readAll()
{
    // "repeat until bookmarks bar exists": the bar exists once Chrome's
    // file does; the wait gives up so that a run never hangs on it.
    const auto clock = OBLClock::current();
    const auto deadline = clock->now() + barWait;
    BookmarkFile file;
    while (!file.read()) {
        if (ChromeStandIn::profileInUse(ChromeStandIn::profileFolder()) || clock->now() >= deadline)
            return nullptr;
        clock->sleepFor(std::chrono::milliseconds(200));
    }
    QJsonObject bar = file.bar();
    for (const QJsonValue& value : bar.value(QStringLiteral("children")).toArray()) {
        const QJsonObject folder = value.toObject();
        if (isFolder(folder) && folder.value(QStringLiteral("name")).toString() == zeltoTitle) {
            QList<ScriptDescriptorPtr> out;
            listAllBookmark(folder, &out);
            out.append(record(idOf(folder), zeltoTitle, QStringLiteral("folder"), idOf(bar)));
            return ScriptDescriptor::list(out);
        }
    }
    const qint64 id = file.nextId();
    QJsonArray children = bar.value(QStringLiteral("children")).toArray();
    children.append(QJsonObject{{QStringLiteral("children"), QJsonArray()}, {QStringLiteral("id"), QString::number(id)},
                                {QStringLiteral("name"), zeltoTitle}, {QStringLiteral("type"), QStringLiteral("folder")}});
    bar.insert(QStringLiteral("children"), children);
    file.setBar(bar);
    if (!file.write())
        return nullptr;
    return ScriptDescriptor::list({record(id, zeltoTitle, QStringLiteral("folder"), idOf(bar))});
}

// Applies change to the node with the id anywhere below the bar; false when
// there is none. change may set remove to take the node out.
bool editNode(QJsonObject* folder, qint64 id, const std::function<void(QJsonObject*, bool* remove)>& change)
{
    QJsonArray children = folder->value(QStringLiteral("children")).toArray();
    for (qsizetype i = 0; i < children.size(); ++i) {
        QJsonObject child = children.at(i).toObject();
        bool found = false;
        bool remove = false;
        if (idOf(child) == id) {
            change(&child, &remove);
            found = true;
        } else if (isFolder(child)) {
            found = editNode(&child, id, change);
        }
        if (found) {
            if (remove)
                children.removeAt(i);
            else
                children[i] = child;
            folder->insert(QStringLiteral("children"), children);
            return true;
        }
    }
    return false;
}

// The id a path starts with: "bookmark folder id 5 of bookmark folder id 4".
std::optional<qint64> pathId(const QString& path)
{
    static const QRegularExpression form(QStringLiteral(R"(^bookmark (?:folder|item) id (\d+)(?: of bookmark folder id \d+)*$)"));
    const QRegularExpressionMatch match = form.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

std::optional<ScriptDescriptorPtr> answer(const QString& script)
{
    static const QString quoted = QStringLiteral(R"(((?:[^"\\]|\\.)*))");
    static const QRegularExpression newFolder(QStringLiteral(
        "^tell application \"Google Chrome\"\n         set folderItem to (.+) of bookmarks bar\n         tell folderItem\n"
        "         set newItem to make new bookmark folder with properties \\{title:\"") + quoted + QStringLiteral(
        "\"\\}\n         return id of newItem\n         end tell\n         end tell$"));
    static const QRegularExpression newItem(QStringLiteral(
        "^tell application \"Google Chrome\"\n         set folderItem to (.+) of bookmarks bar\n         tell folderItem\n"
        "         set newItem to make new bookmark item with properties \\{URL:\"") + quoted + QStringLiteral("\", title:\"") + quoted
        + QStringLiteral("\"\\}\n         return id of newItem\n         end tell\n         end tell$"));
    static const QRegularExpression rename(QStringLiteral(
        "^tell application \"Google Chrome\"\n         set _result to (.+) of bookmarks bar\n         set title of _result to \"") + quoted
        + QStringLiteral("\"\n         end tell$"));
    static const QRegularExpression remove(QStringLiteral(
        "^tell application \"Google Chrome\"\n     delete (.+) of bookmarks bar\n     end tell$"));

    QRegularExpressionMatch match;
    enum class Form { NewFolder, NewItem, Rename, Delete } form;
    if ((match = newFolder.match(script)).hasMatch())
        form = Form::NewFolder;
    else if ((match = newItem.match(script)).hasMatch())
        form = Form::NewItem;
    else if ((match = rename.match(script)).hasMatch())
        form = Form::Rename;
    else if ((match = remove.match(script)).hasMatch())
        form = Form::Delete;
    else
        return std::nullopt;

    const std::optional<qint64> target = pathId(match.captured(1));
    BookmarkFile file;
    if (!target || !file.read())
        return ScriptDescriptorPtr();
    QJsonObject bar = file.bar();
    qint64 made = -1;
    bool found = false;
    if (form == Form::NewFolder || form == Form::NewItem) {
        made = file.nextId();
        QJsonObject entry{{QStringLiteral("id"), QString::number(made)}};
        if (form == Form::NewFolder) {
            entry.insert(QStringLiteral("name"), unescape(match.captured(2)));
            entry.insert(QStringLiteral("type"), QStringLiteral("folder"));
            entry.insert(QStringLiteral("children"), QJsonArray());
        } else {
            entry.insert(QStringLiteral("url"), unescape(match.captured(2)));
            entry.insert(QStringLiteral("name"), unescape(match.captured(3)));
            entry.insert(QStringLiteral("type"), QStringLiteral("url"));
        }
        found = editNode(&bar, *target, [&](QJsonObject* folder, bool*) {
            if (!isFolder(*folder))
                return;
            QJsonArray children = folder->value(QStringLiteral("children")).toArray();
            children.append(entry);
            folder->insert(QStringLiteral("children"), children);
        });
    } else if (form == Form::Rename) {
        const QString title = unescape(match.captured(2));
        found = editNode(&bar, *target, [&](QJsonObject* node, bool*) { node->insert(QStringLiteral("name"), title); });
    } else {
        found = editNode(&bar, *target, [](QJsonObject*, bool* gone) { *gone = true; });
    }
    if (!found)
        return ScriptDescriptorPtr();
    file.setBar(bar);
    if (!file.write())
        return ScriptDescriptorPtr();
    return made >= 0 ? ScriptDescriptor::integer(qint32(made)) : ScriptDescriptor::boolean(true);
}

} // namespace

namespace {

void addToChecksum(QCryptographicHash& md5, const QJsonObject& node)
{
    const QString title = node.value(QStringLiteral("name")).toString();
    md5.addData(node.value(QStringLiteral("id")).toString().toUtf8());
    // The title as Chrome holds it, in UTF-16 code units, low byte first.
    QByteArray units;
    units.reserve(title.size() * 2);
    for (const QChar unit : title) {
        units.append(char(unit.unicode() & 0xff));
        units.append(char(unit.unicode() >> 8));
    }
    md5.addData(units);
    if (node.value(QStringLiteral("type")).toString() == QLatin1String("url")) {
        md5.addData(QByteArrayLiteral("url"));
        md5.addData(node.value(QStringLiteral("url")).toString().toUtf8());
        return;
    }
    md5.addData(QByteArrayLiteral("folder"));
    for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray())
        addToChecksum(md5, child.toObject());
}

} // namespace

QString ChromeStandIn::checksum(const QJsonObject& roots)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (const char* name : {"bookmark_bar", "other", "synced"}) {
        const QJsonValue top = roots.value(QLatin1String(name));
        if (top.isObject())
            addToChecksum(md5, top.toObject());
    }
    return QString::fromLatin1(md5.result().toHex());
}

const QString& ChromeStandIn::readScript()
{
    static const QString script = QStringLiteral(
        "tell application \"Google Chrome\"\n"
        "     set _waited to 0\n"
        "     repeat until bookmarks bar exists\n"
        "          if _waited ≥ 10 then error \"no bookmarks bar\"\n"
        "          delay 0.2\n"
        "          set _waited to _waited + 0.2\n"
        "     end repeat\n"
        "end tell\n"
        "tell application \"Google Chrome\"\n"
        "     set tb0 to bookmarks bar\n"
        "     repeat with tb1 in bookmark folders of tb0\n"
        "          if title of tb1 is \"Zelto Bookmarks\" then\n"
        "               return my listAllBookmark(tb1) & {{id of tb1, title of tb1, \"folder\", id of tb0}}\n"
        "          end if\n"
        "     end repeat\n"
        "     set tb1 to make new bookmark folder at tb0 with properties {title:\"Zelto Bookmarks\"}\n"
        "     return {{id of tb1, title of tb1, \"folder\", id of tb0}}\n"
        "end tell\n"
        "on listAllBookmark(_parentfolder)\n"
        "     tell application \"Google Chrome\"\n"
        "          set _result to {}\n"
        "          repeat with _bookmark in bookmark items of _parentfolder\n"
        "               set end of _result to {id of _bookmark, title of _bookmark, URL of _bookmark, id of _parentfolder}\n"
        "          end repeat\n"
        "          repeat with _folder in bookmark folders of _parentfolder\n"
        "               set _result to _result & my listAllBookmark(_folder)\n"
        "               set end of _result to {id of _folder, title of _folder, \"folder\", id of _parentfolder}\n"
        "          end repeat\n"
        "          return _result\n"
        "     end tell\n"
        "end listAllBookmark");
    return script;
}

void ChromeStandIn::install()
{
    ScriptHost::instance().registerScript(readScript(), [](const QString&) { return readAll(); });
    ScriptHost::instance().registerForms(formsName, answer);
}

void ChromeStandIn::uninstall()
{
    ScriptHost::instance().unregisterScript(readScript());
    ScriptHost::instance().unregisterForms(formsName);
}

QStringList ChromeStandIn::configFolders()
{
    // Where Chrome and Chromium keep their profiles: the XDG configuration
    // folder when one is set, then ~/.config.
    QStringList folders;
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        folders.append(QDir::cleanPath(xdg));
    const QString home = QDir::homePath() + QStringLiteral("/.config");
    if (!folders.contains(home))
        folders.append(home);
    return folders;
}

QString ChromeStandIn::profileFolder()
{
    const QString chosen = QSettings().value(QLatin1String(profileSettingKey)).toString();
    if (!chosen.isEmpty())
        return chosen;
    // Chrome's first, then Chromium's: the first that has a Bookmarks file.
    const QStringList configs = configFolders();
    for (const QString& config : configs) {
        for (const char* browser : {"/google-chrome/Default", "/chromium/Default"}) {
            const QString profile = config + QLatin1String(browser);
            if (QFileInfo::exists(profile + QStringLiteral("/Bookmarks")))
                return profile;
        }
    }
    return configs.first() + QStringLiteral("/google-chrome/Default");
}

bool ChromeStandIn::profileInUse(const QString& profile)
{
    // The user-data folder's lock is a symbolic link to "<host>-<pid>".
    const QString lock = QFileInfo(profile).absolutePath() + QStringLiteral("/SingletonLock");
    const QString target = QFile::symLinkTarget(lock);
    if (target.isEmpty())
        return false;
    const QString name = QFileInfo(target).fileName();
    bool ok = false;
    const qint64 pid = name.section(QLatin1Char('-'), -1).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
