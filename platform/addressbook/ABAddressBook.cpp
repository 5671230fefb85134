#include "ABAddressBook.h"

#include "ABFolderWatch.h"
#include "ABGlobals.h"
#include "ABGroup.h"
#include "ABPerson.h"
#include "ABCardText.h"
#include "ABVCard.h"
#include "ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString vCardSuffix = QStringLiteral(".vcf");

// A unique id as a file name that stays inside the folder and can be
// copied to any other file system: every character that FAT, NTFS or an
// SMB share refuses is escaped (":" too, which the address book's own ids
// hold). Files named before, with a bare ":", are still read by their
// names and written back under them.
QString fileNameFor(const QString& uid)
{
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(uid, QByteArrayLiteral("@+=,!~()'")));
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

// One card of a file: a person, or a card that could not be read (why,
// and what it is known by), with the card's bytes as the file holds them.
struct CachedEntry
{
    ABPerson person{QString()};
    bool unread = false;
    QString reason;
    QString uid;
    QByteArray raw;
};

// A file as last read or written: one entry for a file of one card (or
// one that cannot be read at all), one per card for a file of many, the
// bytes before its first card standing as an entry of their own.
struct CachedCard
{
    FileStamp stamp;
    std::vector<CachedEntry> entries;
    // The file holds more than one card (or bytes before its first): a
    // change to one card rewrites only that card's bytes.
    bool manyCards = false;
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
    using Entry = std::pair<const QString*, const CachedEntry*>;
    std::vector<Entry> byUid;
    std::vector<Entry> groupCards;
    QStringList groupNames;
};

std::mutex stateLock;
FolderState& folderState()
{
    static FolderState state;
    return state;
}

// Files other programs write (phone and web exports) hold many cards: a
// file is read as its cards, bounded before anything is parsed.
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;
constexpr qsizetype kMaxCardsPerFile = 100000;

bool isCardEdge(const QByteArray& line, const char* word)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.size() == qsizetype(std::strlen(word)) && qstrnicmp(trimmed.constData(), word, trimmed.size()) == 0;
}

// A file's bytes as the bytes before its first card, then one piece per
// card: from its BEGIN:VCARD line to the next card's (what follows a card's
// END belongs to it). A card nested in another (2.1's AGENT) stays inside
// its card. Empty when the file holds more cards than kMaxCardsPerFile.
std::optional<QList<QByteArray>> cardsOf(const QByteArray& text)
{
    QList<QByteArray> pieces{QByteArray()};
    qsizetype pieceStart = 0;
    int depth = 0;
    for (qsizetype pos = 0; pos < text.size();) {
        qsizetype end = text.indexOf('\n', pos);
        end = end < 0 ? text.size() : end + 1;
        // A line that starts with a blank continues the one before it.
        const char first = text.at(pos);
        if (first != ' ' && first != '\t') {
            const QByteArray line = text.mid(pos, end - pos);
            if (isCardEdge(line, "BEGIN:VCARD")) {
                if (depth == 0) {
                    if (pieces.size() > kMaxCardsPerFile)
                        return std::nullopt;
                    pieces.last() = text.mid(pieceStart, pos - pieceStart);
                    pieces.append(QByteArray());
                    pieceStart = pos;
                }
                ++depth;
            } else if (isCardEdge(line, "END:VCARD") && depth > 0) {
                --depth;
            }
        }
        pos = end;
    }
    pieces.last() = text.mid(pieceStart);
    return pieces;
}

// The unique id a card without a UID line goes by: the file's for its
// first card, the file's and the card's place for the others.
QString fallbackUidOf(const QString& fileUid, qsizetype card)
{
    return card == 0 ? fileUid : QStringLiteral("%1#%2").arg(fileUid).arg(card + 1);
}

bool hasUidLine(const ABCardText& card)
{
    return std::any_of(card.lines.cbegin(), card.lines.cend(),
                       [](const ABCardLine& line) { return line.slot == ABCardLine::Slot::Uid; });
}

// A card's text with a UID line after its BEGIN:VCARD line: a card that
// went by its place in its file keeps its unique id when cards before it
// are removed.
QByteArray withUidLine(const QByteArray& text, const ABCardText& card, const QString& uid)
{
    if (card.lines.isEmpty())
        return text;
    const qsizetype at = card.head.size() + card.lines.first().raw.size() + card.lines.first().trailing.size();
    QString value = uid;
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u',', QStringLiteral("\\,")).replace(u';', QStringLiteral("\\;"));
    QByteArray out = text;
    out.insert(at, "UID:" + value.toUtf8() + card.eol);
    return out;
}

// Puts a file this process just wrote into the folder's cache.
void rememberCards(const QString& folder, const QString& name, CachedCard&& cards)
{
    const std::scoped_lock lock(stateLock);
    FolderState& state = folderState();
    if (state.folder != folder)
        return;
    state.cards[name] = std::move(cards);
    state.ordered = false;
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
        // What was known of the file's cards: one whose bytes did not change
        // keeps its modification date when another card of its file changed.
        std::vector<CachedEntry> before;
        if (const auto cached = state.cards.find(name); cached != state.cards.end())
            before = cached->second.entries;
        CachedCard& card = cards[name];
        card = CachedCard();
        card.stamp = stamp;
        // A card that cannot be read stays out of the book, as it is.
        const auto unreadEntry = [&](const QString& why, const QByteArray& text, const QString& uid) {
            CachedEntry entry;
            entry.unread = true;
            entry.reason = QStringLiteral("%1: %2").arg(path, why);
            entry.uid = ABVCard::uidOf(text);
            if (entry.uid.isEmpty())
                entry.uid = uid;
            entry.raw = text;
            card.entries.push_back(std::move(entry));
            return true;
        };
        const auto unread = [&](const QString& why, const QByteArray& text) {
            return unreadEntry(why, text, fallbackUid);
        };
        if (failure != 0)
            return unread(QStringLiteral("cannot be read"), {});
        if (S_ISDIR(fileInfo.st_mode))
            return unread(QStringLiteral("is a folder"), {});
        if (fileInfo.st_size > kMaxFileBytes)
            return unread(QStringLiteral("is larger than %1 bytes").arg(kMaxFileBytes), {});
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return unread(QStringLiteral("cannot be read"), {});
        const QByteArray text = file.read(kMaxFileBytes + 1);
        if (file.error() != QFileDevice::NoError)
            return unread(QStringLiteral("cannot be read"), {});
        if (text.size() > kMaxFileBytes)
            return unread(QStringLiteral("is larger than %1 bytes").arg(kMaxFileBytes), {});
        std::optional<QList<QByteArray>> pieces = cardsOf(text);
        if (!pieces)
            return unread(QStringLiteral("holds more than %1 cards").arg(kMaxCardsPerFile), {});
        // Blank bytes before the first card are that card's.
        if (pieces->size() > 1 && pieces->first().trimmed().isEmpty()) {
            (*pieces)[1].prepend(pieces->first());
            pieces->removeFirst();
        }
        card.manyCards = pieces->size() > 1;
        const QDateTime fileTime = modificationTimeOf(stamp);
        for (qsizetype i = 0; i < pieces->size(); ++i) {
            const QByteArray& piece = pieces->at(i);
            const QString uid = fallbackUidOf(fallbackUid, i);
            QString why;
            QDateTime rev;
            const auto person = ABVCard::read(piece, uid, &rev, &why);
            if (!person) {
                unreadEntry(card.manyCards ? QStringLiteral("card %1: %2").arg(i + 1).arg(why) : why, piece, uid);
                continue;
            }
            person->m_modified = laterOf(rev, fileTime);
            if (card.manyCards) {
                const auto same = std::find_if(before.cbegin(), before.cend(), [&](const CachedEntry& known) {
                    return !known.unread && known.raw == piece && known.person.uniqueId() == person->uniqueId();
                });
                if (same != before.cend())
                    person->m_modified = same->person.m_modified;
            }
            CachedEntry entry;
            entry.person = *person;
            entry.raw = piece;
            card.entries.push_back(std::move(entry));
        }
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
        for (const auto& [name, file] : state.cards) {
            for (const CachedEntry& entry : file.entries) {
                if (entry.unread)
                    continue;
                if (entry.person.isGroupCard()) {
                    state.groupCards.emplace_back(&name, &entry);
                    continue;
                }
                state.byUid.emplace_back(&name, &entry);
                for (const QString& category : entry.person.categories()) {
                    if (!state.groupNames.contains(category))
                        state.groupNames.append(category);
                }
            }
        }
        // Equal unique ids keep file-name order, and a file's card order.
        std::stable_sort(state.byUid.begin(), state.byUid.end(), [](const auto& a, const auto& b) {
            return a.second->person.uniqueId() < b.second->person.uniqueId();
        });
        state.ordered = true;
    }
    // Group cards first: a category of the same name is that group.
    // The persons made of the cards of files of many cards, so that such a
    // file is written back card by card.
    std::map<const CachedEntry*, std::shared_ptr<ABPerson>> madeOf;
    QSet<QString> cardGroups;
    for (const auto& [name, entry] : state.groupCards) {
        auto card = std::make_shared<ABPerson>(entry->person);
        card->m_fileName = *name;
        card->m_dirty = false;
        madeOf.emplace(entry, card);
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
    for (const auto& [name, file] : state.cards) {
        for (const CachedEntry& entry : file.entries) {
            if (entry.unread)
                m_unread.append({name, entry.uid, entry.reason});
        }
    }
    m_people.reserve(qsizetype(state.byUid.size()));
    for (const auto& [name, entry] : state.byUid) {
        auto person = std::make_shared<ABPerson>(entry->person);
        person->m_book = this;
        person->m_fileName = *name;
        person->m_dirty = false;
        madeOf.emplace(entry, person);
        m_people.append(std::move(person));
    }
    for (const auto& [name, file] : state.cards) {
        if (!file.manyCards)
            continue;
        QList<CardPiece>& pieces = m_manyCardFiles[name];
        for (const CachedEntry& entry : file.entries) {
            CardPiece piece;
            if (const auto made = madeOf.find(&entry); made != madeOf.end()) {
                piece.person = made->second;
                piece.groupCard = entry.person.isGroupCard();
            }
            piece.raw = entry.raw;
            if (entry.unread)
                piece.unread = ABUnreadCard{name, entry.uid, entry.reason};
            pieces.append(std::move(piece));
        }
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
    // A new person never takes over a file of many cards.
    for (int n = 2; m_manyCardFiles.contains(person->m_fileName); ++n)
        person->m_fileName = fileNameFor(QStringLiteral("%1-%2").arg(person->uniqueId()).arg(n));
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
    if (inManyCardFile(*person))
        m_cardsRemovedFrom.insert(person->m_fileName);
    else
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
    return !m_removedFiles.isEmpty() || !m_cardsRemovedFrom.isEmpty()
        || std::any_of(m_people.cbegin(), m_people.cend(), [](const auto& person) { return person->m_dirty; })
        || std::any_of(m_groups.cbegin(), m_groups.cend(),
                       [](const auto& group) { return group->m_card && group->m_card->m_dirty; });
}

bool ABAddressBook::save(QString* error)
{
    // Every file is written under a temporary name first: a file that
    // cannot be written leaves the folder as it was, not half saved.
    std::vector<Staged> staged;
    QStringList removals = m_removedFiles;
    const auto drop = [&staged] {
        for (const Staged& file : staged)
            ::unlink(QFile::encodeName(file.temporary).constData());
        return false;
    };
    // Files of many cards: each written once, whatever number of its cards
    // changed.
    QSet<QString> manyCards = m_cardsRemovedFrom;
    for (const auto& person : std::as_const(m_people)) {
        if (person->m_dirty && inManyCardFile(*person))
            manyCards.insert(person->m_fileName);
    }
    for (const auto& group : std::as_const(m_groups)) {
        if (group->m_card && group->m_card->m_dirty && inManyCardFile(*group->m_card))
            manyCards.insert(group->m_card->m_fileName);
    }
    QStringList emptied;
    for (const QString& name : std::as_const(manyCards)) {
        if (!writeCards(name, staged, emptied, error))
            return drop();
    }
    // The cards of those files are in them: none is a file of its own.
    for (const auto& person : std::as_const(m_people)) {
        if (person->m_dirty && !inManyCardFile(*person) && !write(*person, staged, error))
            return drop();
    }
    for (const auto& group : std::as_const(m_groups)) {
        const auto& card = group->m_card;
        if (card && card->m_dirty && !inManyCardFile(*card) && !write(*card, staged, error))
            return drop();
    }

    const QDir dir(m_folder);
    for (const QString& name : std::as_const(removals)) {
        const QString path = dir.filePath(name);
        forget(name);
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("%1: cannot be removed").arg(path);
            return drop();
        }
        m_removedFiles.removeOne(name);
    }
    for (const QString& name : std::as_const(emptied)) {
        const QString path = dir.filePath(name);
        forget(name);
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("%1: cannot be removed").arg(path);
            return drop();
        }
        m_manyCardFiles.remove(name);
        m_cardsRemovedFrom.remove(name);
    }
    for (std::size_t n = 0; n < staged.size(); ++n) {
        Staged& file = staged[n];
        if (::rename(QFile::encodeName(file.temporary).constData(), QFile::encodeName(file.path).constData()) != 0) {
            if (error)
                *error = QStringLiteral("%1: cannot be written").arg(file.path);
            staged.erase(staged.begin(), staged.begin() + std::ptrdiff_t(n));
            return drop();
        }
        struct stat written = {};
        const bool stamped = ::stat(QFile::encodeName(file.path).constData(), &written) == 0;
        file.written(stamped ? &written : nullptr);
    }
    for (const QString& name : std::as_const(manyCards))
        m_cardsRemovedFrom.remove(name);
    return true;
}

namespace {

// The text in a new file beside path, with path's permissions when it
// exists; the new file's name, or null (error set).
QString writeBeside(const QString& path, const QByteArray& text, QString* error)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat existing = {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // As a save over it would: a file its owner may not write stays so.
    if (exists && ::access(target.constData(), W_OK) != 0) {
        if (error)
            *error = QStringLiteral("%1: cannot be written").arg(path);
        return {};
    }
    const QFileInfo info(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temporary = info.dir().filePath(
            QStringLiteral(".%1.%2.tmp").arg(info.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
        const QByteArray name = QFile::encodeName(temporary);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            break;
        bool done = !exists || ::fchmod(fd, existing.st_mode & 07777) == 0;
        for (qsizetype at = 0; done && at < text.size();) {
            const ssize_t put = ::write(fd, text.constData() + at, std::size_t(text.size() - at));
            if (put < 0 && errno == EINTR)
                continue;
            done = put > 0;
            at += put > 0 ? put : 0;
        }
        done = done && ::fsync(fd) == 0;
        done = ::close(fd) == 0 && done;
        if (done)
            return temporary;
        ::unlink(name.constData());
        break;
    }
    if (error)
        *error = QStringLiteral("%1: cannot be written").arg(path);
    return {};
}

} // namespace

bool ABAddressBook::inManyCardFile(const ABPerson& person) const
{
    return m_manyCardFiles.contains(person.m_fileName);
}

bool ABAddressBook::writeCards(const QString& fileName, std::vector<Staged>& staged, QStringList& emptied,
                               QString* error)
{
    const QList<CardPiece>& pieces = m_manyCardFiles[fileName];
    const QString path = QDir(m_folder).filePath(fileName);
    QDateTime rev = QDateTime::currentDateTimeUtc();
    rev.setTime(QTime(rev.time().hour(), rev.time().minute(), rev.time().second()));
    // The file's cards as they are to be written: removed cards left out,
    // the others' bytes as they were unless their person changed. Pieces
    // go by their place in the file's list, which nothing changes until
    // the file is in place.
    struct Written
    {
        qsizetype piece;
        QByteArray text;
        bool changed;
    };
    std::vector<Written> written;
    QByteArray out;
    bool changed = false;
    bool shifted = false;
    for (qsizetype n = 0; n < pieces.size(); ++n) {
        const CardPiece& piece = pieces.at(n);
        if (!piece.person) {
            out += piece.raw;
            written.push_back({n, piece.raw, false});
            continue;
        }
        if (!piece.groupCard && piece.person->m_book != this) {
            changed = shifted = true;
            continue;
        }
        bool cardChanged = false;
        QByteArray text = ABVCard::write(*piece.person, rev, &cardChanged);
        // A card that went by its place keeps its unique id.
        if (shifted && piece.person->m_card && !hasUidLine(*piece.person->m_card)) {
            text = withUidLine(text, *piece.person->m_card, piece.person->uniqueId());
            cardChanged = true;
        }
        changed = changed || cardChanged;
        out += text;
        written.push_back({n, text, cardChanged});
    }
    if (!changed) {
        for (const CardPiece& piece : pieces) {
            if (piece.person)
                piece.person->m_dirty = false;
        }
        return true;
    }
    const bool anyCard = std::any_of(written.cbegin(), written.cend(), [&pieces](const Written& w) {
        return pieces.at(w.piece).person || pieces.at(w.piece).unread;
    });
    if (!anyCard) {
        emptied.append(fileName);
        return true;
    }
    const QString temporary = writeBeside(path, out, error);
    if (temporary.isNull())
        return false;
    staged.push_back({temporary, path, [this, fileName, rev, written = std::move(written)](const struct stat* stamp) {
        QList<CardPiece>& pieces = m_manyCardFiles[fileName];
        const QDateTime fileTime = stamp ? modificationTimeOf(stampOf(*stamp)) : QDateTime();
        QList<CardPiece> kept;
        CachedCard cached;
        if (stamp)
            cached.stamp = stampOf(*stamp);
        cached.manyCards = true;
        for (const Written& w : written) {
            CardPiece piece = pieces.at(w.piece);
            piece.raw = w.text;
            CachedEntry entry;
            entry.raw = w.text;
            if (piece.unread) {
                entry.unread = true;
                entry.uid = piece.unread->uniqueId;
                entry.reason = piece.unread->reason;
            } else if (piece.person) {
                ABPerson& person = *piece.person;
                // What the file now holds is the card a next write starts from.
                if (w.changed) {
                    QDateTime writtenRev;
                    if (const auto again = ABVCard::read(w.text, person.uniqueId(), &writtenRev, nullptr))
                        person.m_card = again->m_card;
                    person.m_modified = laterOf(writtenRev.isValid() ? writtenRev : rev, fileTime);
                }
                person.m_dirty = false;
                entry.person = person;
                entry.person.m_book = nullptr;
            }
            cached.entries.push_back(std::move(entry));
            kept.append(std::move(piece));
        }
        pieces = std::move(kept);
        if (stamp)
            rememberCards(m_folder, fileName, std::move(cached));
        else
            forget(fileName);
    }});
    return true;
}

bool ABAddressBook::write(ABPerson& person, std::vector<Staged>& staged, QString* error)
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
    const QString temporary = writeBeside(path, text, error);
    if (temporary.isNull())
        return false;
    staged.push_back({temporary, path, [this, &person, text, rev](const struct stat* written) {
        // What the file now holds is the card a next write starts from.
        if (const auto again = ABVCard::read(text, person.uniqueId(), nullptr, nullptr))
            person.m_card = again->m_card;
        person.m_modified = laterOf(rev, written ? modificationTimeOf(stampOf(*written)) : QDateTime());
        person.m_dirty = false;
        if (written)
            remember(person.m_fileName, written, person);
        else
            forget(person.m_fileName);
    }});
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
    CachedEntry entry;
    entry.person = person;
    entry.person.m_book = nullptr;
    card.entries.push_back(std::move(entry));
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
