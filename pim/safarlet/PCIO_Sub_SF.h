#pragma once
// Safarlet's Mac side: the top-level folder "Zelto Bookmarks" of Safari's
// Bookmarks.plist. The pass changes a tree in memory; the file is written
// once at the end of a run that changed something, in the form it was read
// (binary stays binary), and only when nobody changed it meanwhile.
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
