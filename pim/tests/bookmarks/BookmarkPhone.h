#pragma once
// The phone's bookmark list as Phonio's bookmark IO answers it, in memory,
// for the bookmark plug-ins' runs.
#include "IQXDeivceIO.h"

#include <functional>

#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace bookmarks_test {

// A browser's desktop entry in the (temporary) home's applications folder:
// the browser counts as installed.
inline bool installBrowser(const QString& entryName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QFile entry(folder + QLatin1Char('/') + entryName + QStringLiteral(".desktop"));
    return QDir().mkpath(folder) && entry.open(QIODevice::WriteOnly)
        && entry.write("[Desktop Entry]\nType=Application\nName=Browser\nExec=true\n") > 0;
}

using ZeltoList = QList<std::shared_ptr<WSBrowserBookmarkZelto>>;
using FlatList = QList<std::shared_ptr<WSBrowserBookmark>>;

struct PhoneEntry
{
    qint64 id;
    QString title;
    QString url; // empty for a folder
    qint64 parent;
    bool folder() const { return url.isEmpty(); }
};

// Folder 1 is the phone's root.
class BookmarkPhone : public IQXDeivceIO
{
public:
    QList<PhoneEntry> entries;
    bool folders = true;
    // Whether the folder listing holds the browser's root folder.
    bool listsRoot = true;
    qint64 nextID = 100;
    // Called at each add, before it is answered.
    std::function<void()> onAdd;
    // The phone's service takes no new entry: an add answers nothing.
    bool refusesAdds = false;

    std::any getDeviceInfo() override { return {}; }
    QString getDeviceUUID() override { return QStringLiteral("phone"); }
    QXVerInfo* getLastVersion(qint32) override { return nullptr; }
    QXVerInfo* getRecordVersion(qint64) override { return nullptr; }
    std::any getRecord(qint64) override { return {}; }
    std::any addRecord(const std::any& record) override
    {
        if (onAdd)
            onAdd();
        if (refusesAdds)
            return {};
        if (const auto* zelto = std::any_cast<std::shared_ptr<WSBrowserBookmarkZelto>>(&record)) {
            const PhoneEntry entry{nextID++, (*zelto)->title(), (*zelto)->folder() ? QString() : (*zelto)->url(), (*zelto)->parent()};
            entries.append(entry);
            auto answer = std::make_shared<WSCollectionOfBrowserBookmarkZelto>();
            answer->setZeltoBookMarks(ZeltoList{toZelto(entry)});
            return answer;
        }
        const auto& flat = std::any_cast<const std::shared_ptr<WSBrowserBookmark>&>(record);
        const PhoneEntry entry{nextID++, flat->title(), flat->url(), 0};
        entries.append(entry);
        auto answer = std::make_shared<WSCollectionOfBrowserBookmark>();
        answer->setBookMarks(FlatList{toFlat(entry)});
        return answer;
    }
    std::any removeRecord(qint64 id) override
    {
        entries.removeIf([id](const PhoneEntry& entry) { return entry.id == id; });
        return true;
    }
    std::any editRecord(const std::any& record) override
    {
        qint64 id = 0;
        QString title;
        const auto* zelto = std::any_cast<std::shared_ptr<WSBrowserBookmarkZelto>>(&record);
        if (zelto) {
            id = (*zelto)->_ID();
            title = (*zelto)->title();
        } else {
            const auto& flat = std::any_cast<const std::shared_ptr<WSBrowserBookmark>&>(record);
            id = flat->_ID();
            title = flat->title();
        }
        // As the phone's service answers: the entry as it now is, or one of
        // "_ID" -1 for an entry it does not have.
        PhoneEntry edited{-1, {}, {}, 0};
        for (PhoneEntry& entry : entries) {
            if (entry.id == id) {
                entry.title = title;
                edited = entry;
            }
        }
        if (zelto) {
            auto answer = std::make_shared<WSCollectionOfBrowserBookmarkZelto>();
            answer->setZeltoBookMarks(ZeltoList{toZelto(edited)});
            return answer;
        }
        auto answer = std::make_shared<WSCollectionOfBrowserBookmark>();
        answer->setBookMarks(FlatList{toFlat(edited)});
        return answer;
    }
    std::any getList() override
    {
        // As a phone's browser lists them: its root folder first (row 1,
        // under no folder); the plain listing keeps bookmarks with an address.
        if (folders) {
            ZeltoList list;
            if (listsRoot)
                list.append(toZelto({1, QStringLiteral("Bookmarks"), {}, 0}));
            for (const PhoneEntry& entry : entries)
                list.append(toZelto(entry));
            return list;
        }
        FlatList list;
        for (const PhoneEntry& entry : entries) {
            if (!entry.url.isEmpty())
                list.append(toFlat(entry));
        }
        return list;
    }
    std::optional<OBLError> getLastError() override { return std::nullopt; }
    void prepareForSyncing() override {}
    QDateTime endSyncing(const std::any&) override { return {}; }
    QString accountType() override { return {}; }
    QString accountName() override { return {}; }
    bool isDeviceReset() override { return false; }
    QString instanceID() override { return {}; }
    bool resetDevice(const std::shared_ptr<DCDevice>&) override { return true; }
    bool isFolderSupported() override { return folders; }

    const PhoneEntry* find(const QString& titleOrUrl) const
    {
        for (const PhoneEntry& entry : entries) {
            if (entry.title == titleOrUrl || (!entry.url.isEmpty() && entry.url == titleOrUrl))
                return &entry;
        }
        return nullptr;
    }

private:
    static std::shared_ptr<WSBrowserBookmarkZelto> toZelto(const PhoneEntry& entry)
    {
        auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
        bookmark->set_ID(entry.id);
        bookmark->setTitle(entry.title);
        if (!entry.folder())
            bookmark->setUrl(entry.url);
        bookmark->setFolder(entry.folder());
        bookmark->setParent(entry.parent);
        return bookmark;
    }
    static std::shared_ptr<WSBrowserBookmark> toFlat(const PhoneEntry& entry)
    {
        auto bookmark = std::make_shared<WSBrowserBookmark>();
        bookmark->set_ID(entry.id);
        bookmark->setTitle(entry.title);
        bookmark->setUrl(entry.url);
        return bookmark;
    }
};

} // namespace bookmarks_test
