#include "ABAddressBook.h"

#include "ABGroup.h"
#include "ABPerson.h"
#include "ABVCard.h"
#include "ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

#include <QHash>

#include <algorithm>
#include <mutex>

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

// The people as last read or written, by file: a book taken again parses
// only the files whose size or time changed since.
struct CachedCard
{
    qint64 size = -1;
    QDateTime modified;
    ABPerson person{QString()};
};

std::mutex cacheLock;
QHash<QString, CachedCard>& cardCache()
{
    static QHash<QString, CachedCard> cache;
    return cache;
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
    const QDir dir(m_folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*") + vCardSuffix}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const QFileInfo fileInfo(path);
        if (!fileInfo.isFile())
            return fail(QStringLiteral("%1: cannot be read").arg(path));
        const QDateTime fileTime = fileInfo.lastModified().toUTC();
        std::shared_ptr<ABPerson> person;
        {
            const std::scoped_lock lock(cacheLock);
            const auto cached = cardCache().constFind(path);
            if (cached != cardCache().constEnd() && cached->size == fileInfo.size() && cached->modified == fileTime)
                person = std::make_shared<ABPerson>(cached->person);
        }
        if (!person) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("%1: cannot be read").arg(path));
            const QByteArray text = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return fail(QStringLiteral("%1: cannot be read").arg(path));
            QString why;
            QDateTime rev;
            const QString fallbackUid = QUrl::fromPercentEncoding(name.chopped(vCardSuffix.size()).toUtf8());
            person = ABVCard::read(text, fallbackUid, &rev, &why);
            if (!person)
                return fail(QStringLiteral("%1: %2").arg(path, why));
            person->m_modified = laterOf(rev, fileTime);
            remember(path, fileInfo.size(), fileTime, *person);
        }
        person->m_book = this;
        person->m_fileName = name;
        person->m_dirty = false;
        for (const QString& category : person->categories()) {
            if (!groupNamed(category)) {
                auto group = std::make_shared<ABGroup>();
                group->m_name = category;
                group->m_book = this;
                m_groups.append(group);
            }
        }
        m_people.append(person);
    }
    std::stable_sort(m_people.begin(), m_people.end(), byUid);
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
        || std::any_of(m_people.cbegin(), m_people.cend(), [](const auto& person) { return person->m_dirty; });
}

bool ABAddressBook::save(QString* error)
{
    const QDir dir(m_folder);
    while (!m_removedFiles.isEmpty()) {
        const QString path = dir.filePath(m_removedFiles.first());
        {
            const std::scoped_lock lock(cacheLock);
            cardCache().remove(path);
        }
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("%1: cannot be removed").arg(path);
            return false;
        }
        m_removedFiles.removeFirst();
    }
    for (const auto& person : std::as_const(m_people)) {
        if (!person->m_dirty)
            continue;
        const QString path = dir.filePath(person->m_fileName);
        // REV carries whole seconds; the file's time keeps the finer stamp.
        QDateTime rev = QDateTime::currentDateTimeUtc();
        rev.setTime(QTime(rev.time().hour(), rev.time().minute(), rev.time().second()));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(ABVCard::write(*person, rev)) < 0 || !file.commit()) {
            if (error)
                *error = QStringLiteral("%1: cannot be written").arg(path);
            return false;
        }
        const QFileInfo written(path);
        person->m_modified = laterOf(rev, written.lastModified().toUTC());
        person->m_dirty = false;
        remember(path, written.size(), written.lastModified().toUTC(), *person);
    }
    return true;
}

void ABAddressBook::remember(const QString& path, qint64 size, const QDateTime& modified, const ABPerson& person)
{
    CachedCard card;
    card.size = size;
    card.modified = modified;
    card.person = person;
    card.person.m_book = nullptr;
    const std::scoped_lock lock(cacheLock);
    cardCache().insert(path, card);
}

QString ABAddressBook::filePath(const ABPerson& person) const
{
    return QDir(m_folder).filePath(person.m_fileName);
}

QList<std::shared_ptr<ABGroup>> ABAddressBook::groupsOf(const ABPerson& person) const
{
    QList<std::shared_ptr<ABGroup>> groups;
    for (const QString& name : person.categories()) {
        if (auto group = groupNamed(name))
            groups.append(group);
    }
    return groups;
}
