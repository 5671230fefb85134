#pragma once
// Foxlet's Mac side: the folder "Zelto Bookmarks" of Firefox's places.sqlite
// as a tree. A run is one transaction: every add, overwrite and delete of the
// pass lands in it, and it is committed with the saved tree (or rolled back
// when the run ends otherwise).
#include "BookmarkTreeNode.h"
#include "IQXIO.h"

#include <QHash>
#include <QSet>
#include <QVariant>

struct sqlite3;

class PCIO_Sub_FF : public IQXIO
{
public:
    // The settings key of a profile folder that overrides profiles.ini.
    static constexpr const char* profileSettingKey = "Foxlet/FirefoxProfile";

    explicit PCIO_Sub_FF(IQXDeivceIO* phoneIO);
    ~PCIO_Sub_FF() override;

    // The profile folder in use: the setting, else profiles.ini's install
    // default, else its Default=1 profile, else its first; empty when none.
    static QString profileFolder();
    // Another process holds the profile: its lock names a live process.
    static bool profileInUse(const QString& profile);

    bool initDBFile();
    bool initDatabase(const QString& path);
    qint64 getZeltoFolder();
    qint64 addZeltoFolder();
    qint64 getURLID(const QString& url);
    qint64 addURLID(const QString& url);
    qint64 editBookmark(const QString& title, qint64 urlID, qint64 parentID, qint64 rowID);
    bool deleteBookmarkByID(qint64 rowID);
    qint64 addFolder(const QString& title, qint64 parentId);
    qint64 newBookmark(const QString& title, const QString& urlString, qint64 folderID);
    BookmarkTreeNodePtr updateBookmarks(qint64 folderID);
    BookmarkTreeNodePtr treeNodeFromDictionary(const QVariantMap& entry);
    QVariantMap dictionaryFromTreeNode(const BookmarkTreeNodePtr& node);

    std::unique_ptr<QXBackList> f_GetEditList() override;
    std::any f_Get(qint64 nid, qint64 nindex) override;
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    qint64 f_FindItem(const std::any& item, QXBackList* list) override;
    bool f_IsOK() override;
    QString f_GetID() override { return QStringLiteral("FireFox"); }
    bool f_IsSame(const std::any&) override { return false; }
    void f_failAddID(qint64) override {}

    std::any f_LoadBK(const QString& path);
    // Commits the run's changes, then writes the saved tree; a failed commit
    // writes no saved tree.
    bool f_saveBK(const QString& path);
    qint64 f_PHSTATE(const std::any& saved, const std::any& node);
    qint64 f_PCSTATE(const std::any& saved, const std::any& node);

    qint64 mFolderID = -1;

private:
    // Folders below the run's folder that are read, at most.
    static constexpr int maxFolderDepth = 256;
    BookmarkTreeNodePtr updateBookmarks(qint64 folderID, QSet<qint64>& reached, int depth);
    qint64 lastInsertRowId() const;
    void endTransaction(bool commit);

    sqlite3* databaseHandle = nullptr;
    bool m_inTransaction = false;
    QString mBookmarkFile;
    QList<BookmarkTreeNodePtr> mBookmarksBack;
    // Indexes of mBookmarksBack by content key, in order.
    QHash<QString, QList<qint64>> m_byContent;
    BookmarkTreeNodePtr _bootNode;
    BookmarkTreeNodePtr _bootNodeOldPH;
    BookmarkTreeNodePtr _bootNodeOldPC;
    bool _isFolderSupported = false;
    // The edit list handed to the pass, which keeps it for the pass's length.
    QXBackList* _backList = nullptr;
};
