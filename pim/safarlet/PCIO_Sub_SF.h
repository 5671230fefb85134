#pragma once
// Safarlet's Mac side: the top-level folder "Zelto Bookmarks" of Safari's
// Bookmarks.plist. The pass changes a tree in memory; the file is written
// once at the end of a run that changed something, in the form it was read
// (binary stays binary, what it shared written once), and only when nobody
// changed it meanwhile. A run whose bookmarks come out as they were read
// writes nothing.
//
// The file is outside input: a binary list may reference one folder from
// many places, so that a small file stands for an exponentially larger
// tree. Safari never shares a folder or a bookmark; a file whose arrays and
// dictionaries, each reached as often as it is referenced, outnumber the
// objects it holds is refused before its tree is walked, left as it is and
// named to the user (f_NotReadNames).
#include "BookmarkTreeNode.h"
#include "IQXIO.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>

class PCIO_Sub_SF : public IQXIO
{
public:
    // The settings key of a bookmark file that overrides Safari's own.
    static constexpr const char* fileSettingKey = "Safarlet/BookmarksFile";

    explicit PCIO_Sub_SF(IQXDeivceIO* phoneIO);

    // The setting, else ~/Library/Safari/Bookmarks.plist.
    static QString bookmarkFilePath();
    QString mBookmarkFile() const { return m_bookmarkFile; }
    void setMBookmarkFile(const QString& path) { m_bookmarkFile = path; }

    bool updateBookmarks();
    static QString stringWithUUID();
    BookmarkTreeNodePtr treeNodeFromDictionary(const QVariantMap& entry, bool root = true);
    QVariantMap dictionaryFromTreeNode(const BookmarkTreeNodePtr& node);
    bool updateAllBookMarks();

    std::unique_ptr<QXBackList> f_GetEditList() override;
    std::any f_Get(qint64 nid, qint64 nindex) override;
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    qint64 f_FindItem(const std::any& item, QXBackList* list) override;
    bool f_IsOK() override;
    QString f_GetID() override { return QStringLiteral("Safari"); }
    bool f_IsSame(const std::any&) override { return false; }
    void f_failAddID(qint64) override {}
    // The file, when the last read refused it.
    QStringList f_NotReadNames() override;
    // The arrays and dictionaries the last read walked, each reach of a
    // shared one counted: never more than the file holds objects (plus one).
    qint64 containersWalked() const { return m_containersWalked; }

    std::any f_LoadBK(const QString& path);
    // Writes Safari's file, then the saved tree; false (nothing more
    // written) when Safari's file could not be written or changed since
    // the read.
    bool f_saveBK(const QString& path);
    qint64 f_PHSTATE(const std::any& saved, const std::any& node);
    qint64 f_PCSTATE(const std::any& saved, const std::any& node);

private:
    bool writeFile(const QVariantMap& root);

    QString m_bookmarkFile;
    QVariantMap mBookmarkDict;
    QVariantList mRootBookmarks;
    QVariantMap mZeltoDict;
    // The file's bytes as read: a save first checks nobody changed them.
    QByteArray m_readBytes;
    // The file's root as read: a save with nothing changed writes nothing.
    QVariantMap m_readDict;
    // Why the last read refused the file; empty when it did not.
    QString m_refused;
    qint64 m_containersWalked = 0;
    bool m_binary = false;
    // Entries as read, by their WebBookmarkUUID: a written entry keeps the
    // keys this store does not manage.
    QHash<QString, QVariantMap> m_readEntries;
    QList<BookmarkTreeNodePtr> mBookmarksBack;
    BookmarkTreeNodePtr _bootNode;
    BookmarkTreeNodePtr _bootNodeOldPH;
    BookmarkTreeNodePtr _bootNodeOldPC;
    bool _isFolderSupported = false;
    // The edit list handed to the pass, which keeps it for the pass's length.
    QXBackList* _backList = nullptr;
};
