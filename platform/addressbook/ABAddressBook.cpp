#include "ABAddressBook.h"

#include "ABFolderWatch.h"
#include "ABGlobals.h"
#include "ABGroup.h"
#include "ABPerson.h"
#include "ABVCard.h"
#include "ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const QString vCardSuffix = QStringLiteral(".vcf");

// A unique id as a file name that stays inside the folder.
QString fileNameFor(const QString& uid)
{
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(uid, QByteArrayLiteral(":@+=,!~()'")));
    if (name.startsWith(u'.'))
        name.replace(0, 1, QStringLiteral("%2E"));
    return name + vCardSuffix;
}

// What tells a file's content apart without reading it: a rewrite in
// place changes the change time even when size and modification time are
// put back, a replacement the inode.
struct FileStamp
{
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const struct stat& info)
{
    return {quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

QDateTime modificationTimeOf(const FileStamp& stamp)
{
    return QDateTime::fromMSecsSinceEpoch(stamp.modifiedNs / 1000000, QTimeZone::utc());
}

struct CachedCard
{
    FileStamp stamp;
    ABPerson person{QString()};
    // A card that could not be read: why, and what it is known by.
    bool unread = false;
    QString reason;
    QString uid;
};

// The folder as last read or written, kept between takes: a book taken
// again looks only at the files the folder watch names, or at every file's
// stamp when the watch cannot tell, and parses only what changed.
struct FolderState
{
    QString folder;
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<ABFolderWatch> watch;
    // The cards are every card file of the folder as of the last take.
    bool complete = false;
    // Card files to look at again before the next take.
    QSet<QString> stale;
    // Card files that are links.
    QSet<QString> links;
    // By file name: the order groups are met in.
    std::map<QString, CachedCard> cards;
    // What a take hands out, worked out again only after the cards changed:
    // the cards in unique-id order and the group names in the order met.
    bool ordered = false;
    std::vector<const std::pair<const QString, CachedCard>*> byUid;
    std::vector<const std::pair<const QString, CachedCard>*> groupCards;
    QStringList groupNames;
};

std::mutex stateLock;
FolderState& folderState()
{
    static FolderState state;
    return state;
}

bool isCardName(const QString& name)
{
    // Hidden files are no cards, as a folder listing leaves them out.
    return !name.startsWith(u'.') && name.size() > vCardSuffix.size()
        && name.endsWith(vCardSuffix, Qt::CaseInsensitive);
}

bool byUid(const std::shared_ptr<ABPerson>& a, const std::shared_ptr<ABPerson>& b)
{
    return a->uniqueId() < b->uniqueId();
}

QDateTime laterOf(const QDateTime& rev, const QDateTime& fileTime)
{
    if (!rev.isValid())
        return fileTime;
    return rev > fileTime ? rev : fileTime;
}

} // namespace

QString ABAddressBook::folder()
{
    const QString folder = QSettings().value(QLatin1String(folderSettingKey)).toString();
    if (!folder.isEmpty())
        return folder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("AddressBook"));
}

std::shared_ptr<ABAddressBook> ABAddressBook::sharedAddressBook(QString* error)
{
    std::shared_ptr<ABAddressBook> book(new ABAddressBook(folder()));
    if (!book->load(error))
        return nullptr;
    return book;
}

void ABAddressBook::registerApplication()
{
    ScriptHost::instance().registerApplication(QLatin1String(bundleIdentifier),
                                               [] { return QFileInfo(folder()).isDir(); });
}

ABAddressBook::ABAddressBook(const QString& folder)
    : m_folder(folder)
{
}

ABAddressBook::~ABAddressBook()
{
    // People and groups may outlive their book in their holders' lists.
    for (const auto& person : std::as_const(m_people))
        person->m_book = nullptr;
    for (const auto& group : std::as_const(m_groups))
        group->m_book = nullptr;
}

bool ABAddressBook::load(QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(m_folder);
    if (!info.isDir())
        return fail(QStringLiteral("%1: no such folder").arg(m_folder));
    if (!info.isReadable() || !info.isExecutable())
        return fail(QStringLiteral("%1: cannot be read").arg(m_folder));
    const QByteArray encodedFolder = QFile::encodeName(m_folder);
    struct stat folderInfo = {};
    if (::stat(encodedFolder.constData(), &folderInfo) != 0)
        return fail(QStringLiteral("%1: cannot be read").arg(m_folder));
    const QDir dir(m_folder);

    const std::scoped_lock lock(stateLock);
    FolderState& state = folderState();
    if (state.folder != m_folder) {
        state.cards.clear();
        state.links.clear();
        state.ordered = false;
        state.watch.reset();
        state.folder = m_folder;
    }
    // Another folder now stands at the path, or the watch ended: set a new
    // one up before looking, so that nothing changed meanwhile is missed.
    if (!state.watch || !state.watch->isWatching() || state.device != folderInfo.st_dev
        || state.inode != folderInfo.st_ino) {
        state.watch = std::make_unique<ABFolderWatch>(m_folder);
        state.device = folderInfo.st_dev;
        state.inode = folderInfo.st_ino;
        state.complete = false;
    }
    const ABFolderWatch::Changes changes = state.watch->takeChanges();
    if (changes.everything)
        state.complete = false;
    for (const QString& name : changes.names) {
        if (isCardName(name))
            state.stale.insert(name);
    }

    // Puts the card of one folder entry as it is now into cards, from the
    // cache when its stamp did not change, else read; leaves it out when the
    // entry is gone or no file. False with the error set when it cannot be
    // read.
    const auto lookAt = [&](const QString& name, std::map<QString, CachedCard>& cards) {
        const QString path = dir.filePath(name);
        const QByteArray encodedPath = QFile::encodeName(path);
        struct stat fileInfo = {};
        int failure = ::lstat(encodedPath.constData(), &fileInfo) == 0 ? 0 : errno;
        // A link's target changes without a word from the folder watch: a
        // link is looked at at every take.
        const bool link = failure == 0 && S_ISLNK(fileInfo.st_mode);
        if (link)
            failure = ::stat(encodedPath.constData(), &fileInfo) == 0 ? 0 : errno;
        if (link)
            state.links.insert(name);
        else
            state.links.remove(name);
        // Gone, a link to nothing, or no file (as a listing of files and
        // folders passes over them).
        if (failure == ENOENT || (failure == 0 && !S_ISREG(fileInfo.st_mode) && !S_ISDIR(fileInfo.st_mode))) {
            cards.erase(name);
            return true;
        }
        if (failure != 0)
            fileInfo = {};
        const FileStamp stamp = stampOf(fileInfo);
        if (const auto cached = state.cards.find(name); cached != state.cards.end() && cached->second.stamp == stamp) {
            cards[name] = cached->second;
            return true;
        }
        const QString fallbackUid = QUrl::fromPercentEncoding(name.chopped(vCardSuffix.size()).toUtf8());
        CachedCard& card = cards[name];
        card = CachedCard();
        card.stamp = stamp;
        // A card that cannot be read stays out of the book, as it is.
        const auto unread = [&](const QString& why, const QByteArray& text) {
            card.unread = true;
            card.reason = QStringLiteral("%1: %2").arg(path, why);
            card.uid = ABVCard::uidOf(text);
            if (card.uid.isEmpty())
                card.uid = fallbackUid;
            return true;
        };
        if (failure != 0)
            return unread(QStringLiteral("cannot be read"), {});
        if (S_ISDIR(fileInfo.st_mode))
            return unread(QStringLiteral("is a folder"), {});
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return unread(QStringLiteral("cannot be read"), {});
        const QByteArray text = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return unread(QStringLiteral("cannot be read"), {});
        QString why;
        QDateTime rev;
        const auto person = ABVCard::read(text, fallbackUid, &rev, &why);
        if (!person)
            return unread(why, text);
        person->m_modified = laterOf(rev, modificationTimeOf(stamp));
        card.person = *person;
        return true;
    };

    if (!state.complete) {
        state.links.clear();
        std::unique_ptr<DIR, int (*)(DIR*)> folderList(::opendir(encodedFolder.constData()), ::closedir);
        if (!folderList)
            return fail(QStringLiteral("%1: cannot be read").arg(m_folder));
        std::map<QString, CachedCard> cards;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(folderList.get());
            if (!entry) {
                if (errno != 0)
                    return fail(QStringLiteral("%1: cannot be read").arg(m_folder));
                break;
            }
            const QString name = QFile::decodeName(entry->d_name);
            if (isCardName(name) && !lookAt(name, cards))
                return false;
        }
        state.cards = std::move(cards);
        state.ordered = false;
        state.stale.clear();
        state.complete = state.watch->isWatching();
    } else {
        state.stale.unite(state.links);
        for (auto name = state.stale.begin(); name != state.stale.end();) {
            // What cannot be read stays to be looked at again.
            if (!lookAt(*name, state.cards))
                return false;
            state.ordered = false;
            name = state.stale.erase(name);
        }
    }

    if (!state.ordered) {
        state.byUid.clear();
        state.groupCards.clear();
        state.groupNames.clear();
        for (const auto& entry : state.cards) {
            if (entry.second.unread)
                continue;
            if (entry.second.person.isGroupCard()) {
                state.groupCards.push_back(&entry);
                continue;
            }
            state.byUid.push_back(&entry);
            for (const QString& category : entry.second.person.categories()) {
                if (!state.groupNames.contains(category))
                    state.groupNames.append(category);
            }
        }
        // Equal unique ids keep file-name order.
        std::stable_sort(state.byUid.begin(), state.byUid.end(), [](const auto* a, const auto* b) {
            return a->second.person.uniqueId() < b->second.person.uniqueId();
        });
        state.ordered = true;
    }
    // Group cards first: a category of the same name is that group.
    QSet<QString> cardGroups;
    for (const auto* entry : state.groupCards) {
        auto card = std::make_shared<ABPerson>(entry->second.person);
        card->m_fileName = entry->first;
        card->m_dirty = false;
        auto group = std::make_shared<ABGroup>();
        group->m_name = card->shownName().isEmpty() ? card->valueForProperty(kABLastNameProperty).toString()
                                                    : card->shownName();
        if (group->m_name.isEmpty() || cardGroups.contains(group->m_name))
            continue;
        cardGroups.insert(group->m_name);
        group->m_card = std::move(card);
        group->m_book = this;
        m_groups.append(std::move(group));
    }
    for (const QString& name : std::as_const(state.groupNames)) {
        if (cardGroups.contains(name))
            continue;
        auto group = std::make_shared<ABGroup>();
        group->m_name = name;
        group->m_book = this;
        m_groups.append(std::move(group));
    }
    for (const auto& [name, card] : state.cards) {
        if (card.unread)
            m_unread.append({name, card.uid, card.reason});
    }
    m_people.reserve(qsizetype(state.byUid.size()));
    for (const auto* entry : state.byUid) {
        auto person = std::make_shared<ABPerson>(entry->second.person);
        person->m_book = this;
        person->m_fileName = entry->first;
        person->m_dirty = false;
        m_people.append(std::move(person));
    }
    return true;
}

std::shared_ptr<ABGroup> ABAddressBook::groupNamed(const QString& name) const
{
    for (const auto& group : m_groups) {
        if (group->name() == name)
            return group;
    }
    return nullptr;
}

bool ABAddressBook::addRecord(const std::shared_ptr<ABPerson>& person)
{
    if (!person || person->m_book)
        return false;
    person->m_book = this;
    person->m_fileName = fileNameFor(person->uniqueId());
    person->m_dirty = true;
    m_removedFiles.removeAll(person->m_fileName);
    m_people.insert(std::upper_bound(m_people.begin(), m_people.end(), person, byUid), person);
    return true;
}

bool ABAddressBook::addRecord(const std::shared_ptr<ABGroup>& group)
{
    if (!group || group->m_book || group->name().isEmpty())
        return false;
    group->m_book = this;
    m_groups.append(group);
    return true;
}

bool ABAddressBook::removeRecord(const std::shared_ptr<ABPerson>& person)
{
    if (!person || person->m_book != this || !m_people.removeOne(person))
        return false;
    person->m_book = nullptr;
    m_removedFiles.append(person->m_fileName);
    return true;
}

bool ABAddressBook::removeRecord(const std::shared_ptr<ABGroup>& group)
{
    if (!group || group->m_book != this || !m_groups.removeOne(group))
        return false;
    for (const auto& person : std::as_const(m_people))
        group->removeMember(person.get());
    group->m_book = nullptr;
    return true;
}

bool ABAddressBook::hasUnsavedChanges() const
{
    return !m_removedFiles.isEmpty()
        || std::any_of(m_people.cbegin(), m_people.cend(), [](const auto& person) { return person->m_dirty; })
        || std::any_of(m_groups.cbegin(), m_groups.cend(),
                       [](const auto& group) { return group->m_card && group->m_card->m_dirty; });
}

bool ABAddressBook::save(QString* error)
{
    const QDir dir(m_folder);
    while (!m_removedFiles.isEmpty()) {
        const QString path = dir.filePath(m_removedFiles.first());
        forget(m_removedFiles.first());
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("%1: cannot be removed").arg(path);
            return false;
        }
        m_removedFiles.removeFirst();
    }
    for (const auto& person : std::as_const(m_people)) {
        if (person->m_dirty && !write(*person, error))
            return false;
    }
    for (const auto& group : std::as_const(m_groups)) {
        if (group->m_card && group->m_card->m_dirty && !write(*group->m_card, error))
            return false;
    }
    return true;
}

bool ABAddressBook::write(ABPerson& person, QString* error)
{
    const QString path = QDir(m_folder).filePath(person.m_fileName);
    // REV carries whole seconds; the file's time keeps the finer stamp.
    QDateTime rev = QDateTime::currentDateTimeUtc();
    rev.setTime(QTime(rev.time().hour(), rev.time().minute(), rev.time().second()));
    bool changed = false;
    const QByteArray text = ABVCard::write(person, rev, &changed);
    // A card whose every part is as it was read stays as it is.
    if (!changed) {
        person.m_dirty = false;
        return true;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: cannot be written").arg(path);
        return false;
    }
    // What the file now holds is the card a next write starts from.
    if (const auto written = ABVCard::read(text, person.uniqueId(), nullptr, nullptr))
        person.m_card = written->m_card;
    struct stat written = {};
    const bool stamped = ::stat(QFile::encodeName(path).constData(), &written) == 0;
    person.m_modified = laterOf(rev, stamped ? modificationTimeOf(stampOf(written)) : QDateTime());
    person.m_dirty = false;
    if (stamped)
        remember(person.m_fileName, &written, person);
    else
        forget(person.m_fileName);
    return true;
}

void ABAddressBook::remember(const QString& name, const struct stat* written, const ABPerson& person) const
{
    const std::scoped_lock lock(stateLock);
    FolderState& state = folderState();
    if (state.folder != m_folder)
        return;
    CachedCard& card = state.cards[name];
    card = CachedCard();
    card.stamp = stampOf(*written);
    card.person = person;
    card.person.m_book = nullptr;
    state.ordered = false;
}

void ABAddressBook::forget(const QString& name) const
{
    const std::scoped_lock lock(stateLock);
    FolderState& state = folderState();
    if (state.folder == m_folder && state.cards.erase(name) > 0)
        state.ordered = false;
}

QString ABAddressBook::filePath(const ABPerson& person) const
{
    return QDir(m_folder).filePath(person.m_fileName);
}

QList<std::shared_ptr<ABGroup>> ABAddressBook::groupsOf(const ABPerson& person) const
{
    QList<std::shared_ptr<ABGroup>> groups;
    for (const QString& name : person.categories()) {
        if (auto group = groupNamed(name); group && !groups.contains(group))
            groups.append(group);
    }
    for (const auto& group : m_groups) {
        if (group->m_card && !groups.contains(group) && group->hasMember(person))
            groups.append(group);
    }
    return groups;
}
